-- The debug core on Xilinx parts: the core itself (u_core: vdr_core, the register file, the
-- capture units and the link protocol, the same in every edition) and its link (u_lnk: vdr_link
-- with the link transceivers, their clocks and the core's free-running clock). The core runs in
-- the link's free-running clock, its upstream words in the transmit word clock and its
-- downstream words in the receive clock.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_cfg_pkg.all;

entity vdr_top_core is
   generic (
      g_W_ERR_GEN : integer range 0 to 1 := 0;
      g_W_DBG_VIO : integer range 0 to 1 := 0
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
end entity vdr_top_core;

architecture rtl of vdr_top_core is

   component vdr_core is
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
   end component vdr_core;

   component vdr_link is
      generic (
         g_NB_LINKS        : positive range 1 to 4 := 1;
         g_TX_WIDTH        : positive := 32;
         g_RX_WIDTH        : positive := 32;
         g_FULL_DUPLEX     : natural range 0 to 1 := 0;
         g_REFCLK_FROM_BUF : natural range 0 to 1 := 0;
         g_STARTUP_CYCLES  : positive := 1024
      );
      port (
         RefClk_p         : in  std_logic;
         RefClk_n         : in  std_logic;
         RefClk_buf_o     : in  std_logic;
         RefClk_buf_odiv2 : in  std_logic;
         RefClkBufOut     : out std_logic;
         RefClkODiv2Out   : out std_logic;
         RefClkCESyncOut  : out std_logic;
         RefClkClrSyncOut : out std_logic;
         TX_p             : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         TX_n             : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         RX_p             : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         RX_n             : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         InitClk          : out std_logic;
         InitRst          : out std_logic;
         Ctrl             : in  std_logic_vector(7 downto 0);
         Status1          : out std_logic_vector(7 downto 0);
         Status2          : out std_logic_vector(7 downto 0);
         TxClk            : out std_logic;
         TxData           : in  std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
         TxLinkUp         : out std_logic;
         RxClk            : out std_logic;
         RxSymbols        : out std_logic_vector(g_RX_WIDTH - 1 downto 0);
         RxLocked         : out std_logic
      );
   end component vdr_link;

   constant c_LANES : std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '1');

   signal init_clk : std_logic;
   signal tx_clk   : std_logic;
   signal rx_clk   : std_logic;
   signal tx_data  : std_logic_vector(c_LINK_WIDTH * c_GT_TX_DATA_WIDTH - 1 downto 0);
   signal rx_data  : std_logic_vector(c_GT_RX_DATA_WIDTH - 1 downto 0);
   signal gt_reset : std_logic;
   signal ctrl     : std_logic_vector(7 downto 0);
   signal status1  : std_logic_vector(7 downto 0);
   signal status2  : std_logic_vector(7 downto 0);
   signal tx_ready : std_logic;
   signal rx_ready : std_logic;

begin

   u_lnk : vdr_link
      generic map (
         g_NB_LINKS        => c_LINK_WIDTH,
         g_TX_WIDTH        => c_GT_TX_DATA_WIDTH,
         g_RX_WIDTH        => c_GT_RX_DATA_WIDTH,
         g_FULL_DUPLEX     => c_FULL_DUPLEX,
         g_REFCLK_FROM_BUF => c_REFCLK_FROM_BUF
      )
      port map (
         RefClk_p         => gt_RefClk_p,
         RefClk_n         => gt_RefClk_n,
         RefClk_buf_o     => gt_RefClk_buf_o,
         RefClk_buf_odiv2 => gt_RefClk_buf_odiv2,
         RefClkBufOut     => gt_RefClkBufOut,
         RefClkODiv2Out   => gt_RefClkODiv2Out,
         RefClkCESyncOut  => gt_RefClkCESyncOut,
         RefClkClrSyncOut => gt_RefClkClrSyncOut,
         TX_p             => gt_TX_p,
         TX_n             => gt_TX_n,
         RX_p             => gt_RX_p,
         RX_n             => gt_RX_n,
         InitClk          => init_clk,
         InitRst          => open,
         Ctrl             => ctrl,
         Status1          => status1,
         Status2          => status2,
         TxClk            => tx_clk,
         TxData           => tx_data,
         TxLinkUp         => open,
         RxClk            => rx_clk,
         RxSymbols        => rx_data,
         RxLocked         => open
      );

   -- The core resets the transceivers from register 1 and reports them ready when every lane
   -- (and the downstream receiver) is initialised.
   ctrl     <= "0000000" & gt_reset;
   tx_ready <= '1' when status1(4 + c_LINK_WIDTH - 1 downto 4) = c_LANES else '0';
   rx_ready <= status2(4);

   u_core : vdr_core
      generic map (
         g_W_ERR_GEN => g_W_ERR_GEN
      )
      port map (
         cu_Clk         => cu_Clk,
         cu0_Trig       => cu0_Trig,
         cu1_Trig       => cu1_Trig,
         cu2_Trig       => cu2_Trig,
         cu3_Trig       => cu3_Trig,
         cu4_Trig       => cu4_Trig,
         cu5_Trig       => cu5_Trig,
         cu6_Trig       => cu6_Trig,
         cu7_Trig       => cu7_Trig,
         cu8_Trig       => cu8_Trig,
         cu9_Trig       => cu9_Trig,
         cu10_Trig      => cu10_Trig,
         cu11_Trig      => cu11_Trig,
         cu12_Trig      => cu12_Trig,
         cu13_Trig      => cu13_Trig,
         cu14_Trig      => cu14_Trig,
         cu15_Trig      => cu15_Trig,
         cu0_Data       => cu0_Data,
         cu1_Data       => cu1_Data,
         cu2_Data       => cu2_Data,
         cu3_Data       => cu3_Data,
         cu4_Data       => cu4_Data,
         cu5_Data       => cu5_Data,
         cu6_Data       => cu6_Data,
         cu7_Data       => cu7_Data,
         cu8_Data       => cu8_Data,
         cu9_Data       => cu9_Data,
         cu10_Data      => cu10_Data,
         cu11_Data      => cu11_Data,
         cu12_Data      => cu12_Data,
         cu13_Data      => cu13_Data,
         cu14_Data      => cu14_Data,
         cu15_Data      => cu15_Data,
         cu_EventOut    => cu_EventOut,
         SCL            => SCL,
         SDA            => SDA,
         InitClk        => init_clk,
         gt_TxClk       => tx_clk,
         gt_RxClk       => rx_clk,
         gt_TxReady     => tx_ready,
         gt_RxReady     => rx_ready,
         gt_TxData      => tx_data,
         gt_RxData      => rx_data,
         gt_Reset       => gt_reset
      );

end architecture rtl;
