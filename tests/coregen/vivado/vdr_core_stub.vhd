-- Stand-in for the edition-independent core (vdr_core) while the generated source set has none:
-- the ports the Vivado top core connects, nothing behind them but quiet outputs, so that the
-- Vivado hierarchy from the wrapper down to the link elaborates.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_cfg_pkg.all;

entity vdr_core is
   generic (
      g_W_ERR_GEN    : integer range 0 to 1 := 0;
      g_METER_WINDOW : natural := 0;
      g_SCRAMBLE     : natural range 0 to 1 := 1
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
      SCL            : in    std_logic;
      SDA            : inout std_logic;
      InitClk        : in    std_logic;
      gt_TxClk       : in    std_logic;
      gt_RxClk       : in    std_logic;
      gt_TxReady     : in    std_logic;
      gt_RxReady     : in    std_logic;
      gt_TxData      : out   std_logic_vector(c_LINK_WIDTH * c_GT_TX_DATA_WIDTH - 1 downto 0);
      gt_RxData      : in    std_logic_vector(c_GT_RX_DATA_WIDTH - 1 downto 0);
      gt_Reset       : out   std_logic
   );
end entity vdr_core;

architecture stub of vdr_core is
begin
   cu_EventOut <= (others => '0');
   SDA         <= 'Z';
   gt_TxData   <= (others => '0');
   gt_Reset    <= '0';
end architecture stub;
