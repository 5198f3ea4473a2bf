-- Top of the debug core: the ports of the capture units, the slow-control bus and the parallel
-- side of the link transceivers, around the core itself.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_cfg_pkg.all;

entity vdr_top is
   generic (
      g_W_ERR_GEN : integer range 0 to 1 := <WithErrorGenerator>
   );
   port (
<TriggerAndDataEntity>
<I2cEntity>
      InitClk              : in  std_logic;
      gt_TxClk             : in  std_logic;
      gt_RxClk             : in  std_logic;
      gt_TxReady           : in  std_logic;
      gt_RxReady           : in  std_logic;
      gt_TxData            : out std_logic_vector(c_LINK_WIDTH*c_GT_TX_DATA_WIDTH-1 downto 0);
      gt_RxData            : in  std_logic_vector(c_GT_RX_DATA_WIDTH-1 downto 0);
      gt_Reset             : out std_logic
   );
   attribute buffer_type : string;
<TriggerAndDataAttributes>
<I2cAttributes>
end entity vdr_top;

architecture rtl of vdr_top is

   component vdr_top_core is
      generic (
         g_W_ERR_GEN : integer range 0 to 1
      );
      port (
         cu_Clk               : in    std_logic_vector(15 downto 0);
         cu0_Trig             : in    a_trig_0;
         cu1_Trig             : in    a_trig_1;
         cu2_Trig             : in    a_trig_2;
         cu3_Trig             : in    a_trig_3;
         cu4_Trig             : in    a_trig_4;
         cu5_Trig             : in    a_trig_5;
         cu6_Trig             : in    a_trig_6;
         cu7_Trig             : in    a_trig_7;
         cu8_Trig             : in    a_trig_8;
         cu9_Trig             : in    a_trig_9;
         cu10_Trig            : in    a_trig_10;
         cu11_Trig            : in    a_trig_11;
         cu12_Trig            : in    a_trig_12;
         cu13_Trig            : in    a_trig_13;
         cu14_Trig            : in    a_trig_14;
         cu15_Trig            : in    a_trig_15;
         cu0_Data             : in    a_data_0;
         cu1_Data             : in    a_data_1;
         cu2_Data             : in    a_data_2;
         cu3_Data             : in    a_data_3;
         cu4_Data             : in    a_data_4;
         cu5_Data             : in    a_data_5;
         cu6_Data             : in    a_data_6;
         cu7_Data             : in    a_data_7;
         cu8_Data             : in    a_data_8;
         cu9_Data             : in    a_data_9;
         cu10_Data            : in    a_data_10;
         cu11_Data            : in    a_data_11;
         cu12_Data            : in    a_data_12;
         cu13_Data            : in    a_data_13;
         cu14_Data            : in    a_data_14;
         cu15_Data            : in    a_data_15;
         cu_EventOut          : out   std_logic_vector(15 downto 0);
         SCL                  : in    std_logic;
         SDA                  : inout std_logic;
         InitClk              : in    std_logic;
         gt_TxClk             : in    std_logic;
         gt_RxClk             : in    std_logic;
         gt_TxReady           : in    std_logic;
         gt_RxReady           : in    std_logic;
         gt_TxData            : out   std_logic_vector(c_LINK_WIDTH*c_GT_TX_DATA_WIDTH-1 downto 0);
         gt_RxData            : in    std_logic_vector(c_GT_RX_DATA_WIDTH-1 downto 0);
         gt_Reset             : out   std_logic
      );
   end component vdr_top_core;

   signal cu_Clk      : std_logic_vector(15 downto 0) := (others => '0');
   signal cu0_Trig  : a_trig_0 := (others => (others => '0'));
   signal cu1_Trig  : a_trig_1 := (others => (others => '0'));
   signal cu2_Trig  : a_trig_2 := (others => (others => '0'));
   signal cu3_Trig  : a_trig_3 := (others => (others => '0'));
   signal cu4_Trig  : a_trig_4 := (others => (others => '0'));
   signal cu5_Trig  : a_trig_5 := (others => (others => '0'));
   signal cu6_Trig  : a_trig_6 := (others => (others => '0'));
   signal cu7_Trig  : a_trig_7 := (others => (others => '0'));
   signal cu8_Trig  : a_trig_8 := (others => (others => '0'));
   signal cu9_Trig  : a_trig_9 := (others => (others => '0'));
   signal cu10_Trig : a_trig_10 := (others => (others => '0'));
   signal cu11_Trig : a_trig_11 := (others => (others => '0'));
   signal cu12_Trig : a_trig_12 := (others => (others => '0'));
   signal cu13_Trig : a_trig_13 := (others => (others => '0'));
   signal cu14_Trig : a_trig_14 := (others => (others => '0'));
   signal cu15_Trig : a_trig_15 := (others => (others => '0'));
   signal cu0_Data  : a_data_0 := (others => (others => '0'));
   signal cu1_Data  : a_data_1 := (others => (others => '0'));
   signal cu2_Data  : a_data_2 := (others => (others => '0'));
   signal cu3_Data  : a_data_3 := (others => (others => '0'));
   signal cu4_Data  : a_data_4 := (others => (others => '0'));
   signal cu5_Data  : a_data_5 := (others => (others => '0'));
   signal cu6_Data  : a_data_6 := (others => (others => '0'));
   signal cu7_Data  : a_data_7 := (others => (others => '0'));
   signal cu8_Data  : a_data_8 := (others => (others => '0'));
   signal cu9_Data  : a_data_9 := (others => (others => '0'));
   signal cu10_Data : a_data_10 := (others => (others => '0'));
   signal cu11_Data : a_data_11 := (others => (others => '0'));
   signal cu12_Data : a_data_12 := (others => (others => '0'));
   signal cu13_Data : a_data_13 := (others => (others => '0'));
   signal cu14_Data : a_data_14 := (others => (others => '0'));
   signal cu15_Data : a_data_15 := (others => (others => '0'));
   signal cu_EventOut : std_logic_vector(15 downto 0);

begin

<Connections>

   i_vdr_top_core : vdr_top_core
      generic map (
         g_W_ERR_GEN => g_W_ERR_GEN
      )
      port map (
         cu_Clk               => cu_Clk,
         cu0_Trig             => cu0_Trig,
         cu1_Trig             => cu1_Trig,
         cu2_Trig             => cu2_Trig,
         cu3_Trig             => cu3_Trig,
         cu4_Trig             => cu4_Trig,
         cu5_Trig             => cu5_Trig,
         cu6_Trig             => cu6_Trig,
         cu7_Trig             => cu7_Trig,
         cu8_Trig             => cu8_Trig,
         cu9_Trig             => cu9_Trig,
         cu10_Trig            => cu10_Trig,
         cu11_Trig            => cu11_Trig,
         cu12_Trig            => cu12_Trig,
         cu13_Trig            => cu13_Trig,
         cu14_Trig            => cu14_Trig,
         cu15_Trig            => cu15_Trig,
         cu0_Data             => cu0_Data,
         cu1_Data             => cu1_Data,
         cu2_Data             => cu2_Data,
         cu3_Data             => cu3_Data,
         cu4_Data             => cu4_Data,
         cu5_Data             => cu5_Data,
         cu6_Data             => cu6_Data,
         cu7_Data             => cu7_Data,
         cu8_Data             => cu8_Data,
         cu9_Data             => cu9_Data,
         cu10_Data            => cu10_Data,
         cu11_Data            => cu11_Data,
         cu12_Data            => cu12_Data,
         cu13_Data            => cu13_Data,
         cu14_Data            => cu14_Data,
         cu15_Data            => cu15_Data,
         cu_EventOut          => cu_EventOut,
<I2cInstance>
         InitClk              => InitClk,
         gt_TxClk             => gt_TxClk,
         gt_RxClk             => gt_RxClk,
         gt_TxReady           => gt_TxReady,
         gt_RxReady           => gt_RxReady,
         gt_TxData            => gt_TxData,
         gt_RxData            => gt_RxData,
         gt_Reset             => gt_Reset
      );

end architecture rtl;
