-- Top of the debug core: the ports of the capture units, the slow-control bus and the serial
-- lanes and reference clock of the link transceivers, around the core itself.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_cfg_pkg.all;

entity vdr_top is
   generic (
      g_W_ERR_GEN : integer range 0 to 1 := <WithErrorGenerator>;
      g_W_DBG_VIO : integer range 0 to 1 := <WithDiagnostic>
   );
   port (
<TriggerAndDataEntity>
<I2cEntity>
      gt_RefClk_p          : in  std_logic;
      gt_RefClk_n          : in  std_logic;
      gt_RefClk_buf_o      : in  std_logic := '0';
      gt_RefClk_buf_odiv2  : in  std_logic := '0';
      gt_RefClkBufOut      : out std_logic;
      gt_RefClkODiv2Out    : out std_logic;
      gt_RefClkCESyncOut   : out std_logic;
      gt_RefClkClrSyncOut  : out std_logic;
      gt_TX_p              : out std_logic_vector(c_LINK_WIDTH - 1 downto 0);
      gt_TX_n              : out std_logic_vector(c_LINK_WIDTH - 1 downto 0);
      gt_RX_p              : in  std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '0');
      gt_RX_n              : in  std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '1')
   );
end entity vdr_top;

architecture rtl of vdr_top is

   component vdr_top_core is
      generic (
         g_W_ERR_GEN : integer range 0 to 1;
         g_W_DBG_VIO : integer range 0 to 1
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
         gt_RefClk_p          : in    std_logic;
         gt_RefClk_n          : in    std_logic;
         gt_RefClk_buf_o      : in    std_logic := '0';
         gt_RefClk_buf_odiv2  : in    std_logic := '0';
         gt_RefClkBufOut      : out   std_logic;
         gt_RefClkODiv2Out    : out   std_logic;
         gt_RefClkCESyncOut   : out   std_logic;
         gt_RefClkClrSyncOut  : out   std_logic;
         gt_TX_p              : out   std_logic_vector(c_LINK_WIDTH - 1 downto 0);
         gt_TX_n              : out   std_logic_vector(c_LINK_WIDTH - 1 downto 0);
         gt_RX_p              : in    std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '0');
         gt_RX_n              : in    std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '1')
      );
   end component vdr_top_core;

   signal cu_Clk      : std_logic_vector(15 downto 0) := (others => '0');
   signal cu0_Trig    : a_trig_0 := (others => (others => '0'));
   signal cu1_Trig    : a_trig_1 := (others => (others => '0'));
   signal cu2_Trig    : a_trig_2 := (others => (others => '0'));
   signal cu3_Trig    : a_trig_3 := (others => (others => '0'));
   signal cu4_Trig    : a_trig_4 := (others => (others => '0'));
   signal cu5_Trig    : a_trig_5 := (others => (others => '0'));
   signal cu6_Trig    : a_trig_6 := (others => (others => '0'));
   signal cu7_Trig    : a_trig_7 := (others => (others => '0'));
   signal cu8_Trig    : a_trig_8 := (others => (others => '0'));
   signal cu9_Trig    : a_trig_9 := (others => (others => '0'));
   signal cu10_Trig   : a_trig_10 := (others => (others => '0'));
   signal cu11_Trig   : a_trig_11 := (others => (others => '0'));
   signal cu12_Trig   : a_trig_12 := (others => (others => '0'));
   signal cu13_Trig   : a_trig_13 := (others => (others => '0'));
   signal cu14_Trig   : a_trig_14 := (others => (others => '0'));
   signal cu15_Trig   : a_trig_15 := (others => (others => '0'));
   signal cu0_Data    : a_data_0 := (others => (others => '0'));
   signal cu1_Data    : a_data_1 := (others => (others => '0'));
   signal cu2_Data    : a_data_2 := (others => (others => '0'));
   signal cu3_Data    : a_data_3 := (others => (others => '0'));
   signal cu4_Data    : a_data_4 := (others => (others => '0'));
   signal cu5_Data    : a_data_5 := (others => (others => '0'));
   signal cu6_Data    : a_data_6 := (others => (others => '0'));
   signal cu7_Data    : a_data_7 := (others => (others => '0'));
   signal cu8_Data    : a_data_8 := (others => (others => '0'));
   signal cu9_Data    : a_data_9 := (others => (others => '0'));
   signal cu10_Data   : a_data_10 := (others => (others => '0'));
   signal cu11_Data   : a_data_11 := (others => (others => '0'));
   signal cu12_Data   : a_data_12 := (others => (others => '0'));
   signal cu13_Data   : a_data_13 := (others => (others => '0'));
   signal cu14_Data   : a_data_14 := (others => (others => '0'));
   signal cu15_Data   : a_data_15 := (others => (others => '0'));
   signal cu_EventOut : std_logic_vector(15 downto 0);

begin

<Connections>

   i_vdr_top_core : vdr_top_core
      generic map (
         g_W_ERR_GEN => g_W_ERR_GEN,
         g_W_DBG_VIO => g_W_DBG_VIO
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
         gt_RefClk_p          => gt_RefClk_p,
         gt_RefClk_n          => gt_RefClk_n,
         gt_RefClk_buf_o      => gt_RefClk_buf_o,
         gt_RefClk_buf_odiv2  => gt_RefClk_buf_odiv2,
         gt_RefClkBufOut      => gt_RefClkBufOut,
         gt_RefClkODiv2Out    => gt_RefClkODiv2Out,
         gt_RefClkCESyncOut   => gt_RefClkCESyncOut,
         gt_RefClkClrSyncOut  => gt_RefClkClrSyncOut,
         gt_TX_p              => gt_TX_p,
         gt_TX_n              => gt_TX_n,
         gt_RX_p              => gt_RX_p,
         gt_RX_n              => gt_RX_n
      );

end architecture rtl;
