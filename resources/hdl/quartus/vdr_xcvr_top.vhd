-- Transceivers of the debug core's link on Arria 10 and Cyclone 10 GX: the start-up clock (the reference clock
-- divided to at most 249 MHz), which clocks the reset controller and the core until the link
-- clocks run, and the transceivers themselves (gt_link_wrapper); the reset controller powers the transmit PLL down while it resets the channels.
-- The receive lane of the downstream link is c_RX_LINK_INDEX among the enabled lanes.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;

entity vdr_xcvr_top is
   generic (
      g_FULL_DUPLEX      : integer range 0 to 1 := 0;
      g_NB_LINKS         : positive := 1;
      g_USE_FPLL         : integer range 0 to 1 := 0;
      g_GT_TX_DATA_WIDTH : positive := 32;
      g_GT_RX_DATA_WIDTH : positive := 32
   );
   port (
      RefClk_p : in  std_logic;
      TX_p     : out std_logic_vector(g_NB_LINKS-1 downto 0);
      RX_p     : in  std_logic_vector(g_NB_LINKS-1 downto 0);
      InitClk  : out std_logic;
      Reset    : in  std_logic;
      TxClk    : out std_logic;
      RxClk    : out std_logic;
      TxReady  : out std_logic;
      RxReady  : out std_logic;
      TxData   : in  std_logic_vector(g_NB_LINKS*g_GT_TX_DATA_WIDTH-1 downto 0);
      RxData   : out std_logic_vector(g_GT_RX_DATA_WIDTH-1 downto 0)
   );
end entity vdr_xcvr_top;

architecture rtl of vdr_xcvr_top is

   component vdr_xcvr_startup_clock is
      port (
         RefClk : in  std_logic;
         ArstN  : in  std_logic;
         Clk    : out std_logic;
         RstN   : out std_logic
      );
   end component vdr_xcvr_startup_clock;

   signal init_clk  : std_logic;
   signal init_rstn : std_logic;

begin

   InitClk <= init_clk;

   u_sta_ck : vdr_xcvr_startup_clock
      port map (RefClk => RefClk_p, ArstN => '1', Clk => init_clk, RstN => init_rstn);

   u_gt : entity work.gt_link_wrapper
      generic map (
         g_FULL_DUPLEX   => g_FULL_DUPLEX,
         g_NB_LINKS      => g_NB_LINKS,
         g_USE_FPLL      => g_USE_FPLL,
         g_TX_WIDTH      => g_GT_TX_DATA_WIDTH,
         g_RX_WIDTH      => g_GT_RX_DATA_WIDTH,
         g_RX_INDEX      => c_RX_LINK_INDEX,
         g_PLL_POWERDOWN => true
      )
      port map (
         RefClk   => RefClk_p,
         InitClk  => init_clk,
         InitRstN => init_rstn,
         Reset    => Reset,
         TX_p     => TX_p,
         RX_p     => RX_p,
         TxClk    => TxClk,
         RxClk    => RxClk,
         TxReady  => TxReady,
         RxReady  => RxReady,
         TxData   => TxData,
         RxData   => RxData
      );

end architecture rtl;
