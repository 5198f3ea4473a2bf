-- Transceivers of the link: g_NB_LINKS transmit channels of the upstream lanes on one transmit
-- PLL (ATX or fractional, g_USE_FPLL), with g_FULL_DUPLEX the receive channel of the downstream
-- lane on the receive pin g_RX_INDEX, and the reset controller that brings them up from the
-- start-up clock. All transmit channels run in the clock of channel 0 (TxClk); TxReady and RxReady
-- tell, in the transmit and receive clocks, that the channels are out of reset.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_intf_pkg.all;

entity gt_link_wrapper is
   generic (
      g_FULL_DUPLEX   : integer range 0 to 1 := 0;
      g_NB_LINKS      : positive := 1;
      g_USE_FPLL      : integer range 0 to 1 := 0;
      g_TX_WIDTH      : positive := 32;
      g_RX_WIDTH      : positive := 32;
      g_RX_INDEX      : natural  := 0;
      -- the reset controller powers the PLL down (Arria 10, Cyclone 10)
      g_PLL_POWERDOWN : boolean  := true
   );
   port (
      RefClk   : in  std_logic;
      InitClk  : in  std_logic;
      InitRstN : in  std_logic;
      Reset    : in  std_logic;
      TX_p     : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      RX_p     : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxClk    : out std_logic;
      RxClk    : out std_logic;
      TxReady  : out std_logic;
      RxReady  : out std_logic;
      TxData   : in  std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
      RxData   : out std_logic_vector(g_RX_WIDTH - 1 downto 0)
   );
end entity gt_link_wrapper;

architecture rtl of gt_link_wrapper is

   constant n : positive := g_NB_LINKS;

   signal rst_req        : std_logic;
   signal pll_pd_ctrl    : std_logic_vector(0 downto 0);
   signal pll_pd         : std_logic;
   signal serial_clk     : std_logic;
   signal pll_locked     : std_logic;
   signal pll_cal_busy   : std_logic;
   signal tx_serial_clk  : std_logic_vector(n - 1 downto 0);
   signal tx_areset      : std_logic_vector(n - 1 downto 0);
   signal tx_dreset      : std_logic_vector(n - 1 downto 0);
   signal tx_cal_busy    : std_logic_vector(n - 1 downto 0);
   signal tx_ready       : std_logic_vector(n - 1 downto 0);
   signal tx_clkout      : std_logic_vector(n - 1 downto 0);
   signal tx_coreclk     : std_logic_vector(n - 1 downto 0);
   signal tx_clk_i       : std_logic;
   signal tx_ready_s     : std_logic_vector(n - 1 downto 0);
   signal rx_areset      : std_logic_vector(0 downto 0);
   signal rx_dreset      : std_logic_vector(0 downto 0);
   signal rx_cal_busy    : std_logic_vector(0 downto 0) := (others => '0');
   signal rx_ready       : std_logic_vector(0 downto 0);
   signal rx_locked      : std_logic_vector(0 downto 0) := (others => '0');
   signal pll_locked_v   : std_logic_vector(0 downto 0);
   signal pll_select     : std_logic_vector(0 downto 0);
   signal tx_all_ready   : std_logic;

begin

   rst_req         <= Reset or not InitRstN;
   pll_locked_v(0) <= pll_locked;
   pll_select(0)   <= '0';

   g_pd : if g_PLL_POWERDOWN generate
      pll_pd <= pll_pd_ctrl(0);
   end generate g_pd;
   g_no_pd : if not g_PLL_POWERDOWN generate
      pll_pd <= '0';
   end generate g_no_pd;

   u_rst : vdr_xcvr_rst
      port map (
         clock              => InitClk,
         reset              => rst_req,
         pll_powerdown      => pll_pd_ctrl,
         tx_analogreset     => tx_areset,
         tx_digitalreset    => tx_dreset,
         tx_ready           => tx_ready,
         pll_locked         => pll_locked_v,
         pll_select         => pll_select,
         tx_cal_busy        => tx_cal_busy,
         rx_analogreset     => rx_areset,
         rx_digitalreset    => rx_dreset,
         rx_ready           => rx_ready,
         rx_is_lockedtodata => rx_locked,
         rx_cal_busy        => rx_cal_busy
      );

   g_atx : if g_USE_FPLL = 0 generate
      u_pll : vdr_xcvr_atxpll
         port map (pll_powerdown => pll_pd, pll_refclk0 => RefClk, tx_serial_clk => serial_clk,
                   pll_locked => pll_locked, pll_cal_busy => pll_cal_busy);
   end generate g_atx;

   g_fpll : if g_USE_FPLL = 1 generate
      u_pll : vdr_xcvr_fpll
         port map (pll_powerdown => pll_pd, pll_refclk0 => RefClk, tx_serial_clk => serial_clk,
                   pll_locked => pll_locked, pll_cal_busy => pll_cal_busy);
   end generate g_fpll;

   tx_serial_clk <= (others => serial_clk);
   tx_clk_i      <= tx_clkout(0);
   tx_coreclk    <= (others => tx_clk_i);
   TxClk         <= tx_clk_i;

   u_tx : vdr_xcvr_tx
      port map (
         tx_analogreset   => tx_areset,
         tx_digitalreset  => tx_dreset,
         tx_cal_busy      => tx_cal_busy,
         tx_serial_clk0   => tx_serial_clk,
         tx_serial_data   => TX_p,
         tx_coreclkin     => tx_coreclk,
         tx_clkout        => tx_clkout,
         tx_parallel_data => TxData
      );

   -- The link sends once every lane is out of reset (and the PLL still locked).
   u_tx_sync : entity work.resync_pipe
      generic map (g_WIDTH => n, g_STAGES => 3)
      port map (Clk => tx_clk_i, Din => tx_ready, Dout => tx_ready_s);
   tx_all_ready <= '1' when tx_ready_s = (tx_ready_s'range => '1') else '0';
   TxReady      <= tx_all_ready;

   g_rx : if g_FULL_DUPLEX = 1 generate
      signal rx_clkout  : std_logic_vector(0 downto 0);
      signal rx_serial  : std_logic_vector(0 downto 0);
      signal rx_to_ref  : std_logic_vector(0 downto 0);
      signal rx_par     : std_logic_vector(g_RX_WIDTH - 1 downto 0);
   begin
      rx_serial(0) <= RX_p(g_RX_INDEX);
      RxClk        <= rx_clkout(0);

      u_rx : vdr_xcvr_rx
         port map (
            rx_analogreset     => rx_areset,
            rx_digitalreset    => rx_dreset,
            rx_cal_busy        => rx_cal_busy,
            rx_cdr_refclk0     => RefClk,
            rx_serial_data     => rx_serial,
            rx_is_lockedtodata => rx_locked,
            rx_is_lockedtoref  => rx_to_ref,
            rx_coreclkin       => rx_clkout,
            rx_clkout          => rx_clkout,
            rx_parallel_data   => rx_par
         );

      u_rx_align : entity work.xcvr_rx_align
         generic map (g_WIDTH => g_RX_WIDTH)
         port map (RxClk => rx_clkout(0), RxReadyIn => rx_ready(0), Locked => rx_locked(0),
                   Din => rx_par, Dout => RxData, RxReady => RxReady);
   end generate g_rx;

   g_no_rx : if g_FULL_DUPLEX = 0 generate
      RxClk   <= '0';
      RxReady <= '0';
      RxData  <= (others => '0');
   end generate g_no_rx;

end architecture rtl;
