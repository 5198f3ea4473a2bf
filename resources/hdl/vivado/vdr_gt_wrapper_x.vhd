-- The link transceivers of UltraScale and UltraScale+ parts: the transceiver wizard core with
-- the serial pins of its transceiver type (vdr_gt_wrapper), its user clocks made outside the
-- core, and around it gt_link: reference-clock buffer, the clock buffer of the free-running
-- clock, the reset of the quad PLL and the control and status of registers 1 and 2 (in
-- FreeRunClk). The wizard core is named after its PLL (vdr_gt_cpll, vdr_gt_qpll0,
-- vdr_gt_qpll1) and keeps its reset controller outside: the wrapper instantiates the
-- controller (<gt_reset>, the module the transceiver step finds among the wizard's files) and
-- connects it to the core's PLL, channel resets and reset-done ports. Only the channel PLL
-- core has the DRP clock (drpclk_in), driven by the free-running clock. The core is generated
-- with the optional ports rxpd_in, rxpolarity_in, txprbsforceerr_in and txprbssel_in:
-- register 1's test pattern (bits 5-2) is every lane's transmit PRBS select. It has no
-- transmitter power-down port, so register 2 (transmitter power) has no effect on these
-- parts; the receivers stay powered and unswapped.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;

entity vdr_gt_wrapper is
   generic (
      g_NB_LINKS    : positive := 1;
      g_DATA_WIDTH  : positive := 32
   );
   port (
      FreeRunClk  : in  std_logic;
      Reset       : in  std_logic;
      RefClk      : in  std_logic;
      RxN         : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      RxP         : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxN         : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxP         : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxOutClk    : out std_logic;
      TxUsrClk    : in  std_logic;
      TxUsrClk2   : in  std_logic;
      TxUsrClkOn  : in  std_logic;
      RxOutClk    : out std_logic;
      RxUsrClk    : in  std_logic;
      RxUsrClk2   : in  std_logic;
      RxUsrClkOn  : in  std_logic;
      TxData      : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
      TxPrbsSel   : in  std_logic_vector(3 downto 0);
      RxData      : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
      TxDone      : out std_logic;
      RxDone      : out std_logic;
      PowerGood   : out std_logic_vector(g_NB_LINKS - 1 downto 0)
   );
end entity vdr_gt_wrapper;

architecture rtl of vdr_gt_wrapper is

   component <gt_reset> is
      port (
         gtwiz_reset_clk_freerun_in          : in  std_logic;
         gtwiz_reset_all_in                  : in  std_logic;
         gtwiz_reset_tx_pll_and_datapath_in  : in  std_logic;
         gtwiz_reset_tx_datapath_in          : in  std_logic;
         gtwiz_reset_rx_pll_and_datapath_in  : in  std_logic;
         gtwiz_reset_rx_datapath_in          : in  std_logic;
         gtwiz_reset_rx_cdr_stable_out       : out std_logic;
         gtwiz_reset_tx_done_out             : out std_logic;
         gtwiz_reset_rx_done_out             : out std_logic;
         gtwiz_reset_userclk_tx_active_in    : in  std_logic;
         gtwiz_reset_userclk_rx_active_in    : in  std_logic;
         gtpowergood_in                      : in  std_logic;
         txusrclk2_in                        : in  std_logic;
         plllock_tx_in                       : in  std_logic;
         txresetdone_in                      : in  std_logic;
         rxusrclk2_in                        : in  std_logic;
         plllock_rx_in                       : in  std_logic;
         rxcdrlock_in                        : in  std_logic;
         rxresetdone_in                      : in  std_logic;
         pllreset_tx_out                     : out std_logic;
         txprogdivreset_out                  : out std_logic;
         gttxreset_out                       : out std_logic;
         txuserrdy_out                       : out std_logic;
         pllreset_rx_out                     : out std_logic;
         rxprogdivreset_out                  : out std_logic;
         gtrxreset_out                       : out std_logic;
         rxuserrdy_out                       : out std_logic;
         tx_enabled_tie_in                   : in  std_logic;
         rx_enabled_tie_in                   : in  std_logic;
         shared_pll_tie_in                   : in  std_logic
      );
   end component <gt_reset>;

   component vdr_gt_cpll is
      port (
         drpclk_in                          : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         cpllpd_in                          : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         cplllock_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtwiz_userclk_tx_active_in         : in  std_logic_vector(0 downto 0);
         gtwiz_userclk_rx_active_in         : in  std_logic_vector(0 downto 0);
         gtwiz_reset_tx_done_in             : in  std_logic_vector(0 downto 0);
         gtwiz_reset_rx_done_in             : in  std_logic_vector(0 downto 0);
         gtwiz_userdata_tx_in               : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtwiz_userdata_rx_out              : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtrefclk00_in                      : in  std_logic_vector(0 downto 0);
         <gt_rxn_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_rxp_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txn_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txp_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtpowergood_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gttxreset_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprogdivreset_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txuserrdy_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txresetdone_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         txpmaresetdone_out                 : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtrxreset_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxprogdivreset_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxuserrdy_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxcdrlock_out                      : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxresetdone_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxpmaresetdone_out                 : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxusrclk_in                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxusrclk2_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxoutclk_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxpd_in                            : in  std_logic_vector(2 * g_NB_LINKS - 1 downto 0);
         rxpolarity_in                      : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txusrclk_in                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txusrclk2_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txoutclk_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprbsforceerr_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprbssel_in                       : in  std_logic_vector(4 * g_NB_LINKS - 1 downto 0)
      );
   end component vdr_gt_cpll;

   component vdr_gt_qpll0 is
      port (
         qpll0reset_in                      : in  std_logic_vector(0 downto 0);
         qpll0lock_out                      : out std_logic_vector(0 downto 0);
         gtwiz_userclk_tx_active_in         : in  std_logic_vector(0 downto 0);
         gtwiz_userclk_rx_active_in         : in  std_logic_vector(0 downto 0);
         gtwiz_reset_tx_done_in             : in  std_logic_vector(0 downto 0);
         gtwiz_reset_rx_done_in             : in  std_logic_vector(0 downto 0);
         gtwiz_userdata_tx_in               : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtwiz_userdata_rx_out              : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtrefclk00_in                      : in  std_logic_vector(0 downto 0);
         <gt_rxn_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_rxp_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txn_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txp_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtpowergood_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gttxreset_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprogdivreset_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txuserrdy_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txresetdone_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         txpmaresetdone_out                 : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtrxreset_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxprogdivreset_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxuserrdy_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxcdrlock_out                      : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxresetdone_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxpmaresetdone_out                 : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxusrclk_in                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxusrclk2_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxoutclk_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxpd_in                            : in  std_logic_vector(2 * g_NB_LINKS - 1 downto 0);
         rxpolarity_in                      : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txusrclk_in                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txusrclk2_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txoutclk_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprbsforceerr_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprbssel_in                       : in  std_logic_vector(4 * g_NB_LINKS - 1 downto 0)
      );
   end component vdr_gt_qpll0;

   component vdr_gt_qpll1 is
      port (
         qpll1reset_in                      : in  std_logic_vector(0 downto 0);
         qpll1lock_out                      : out std_logic_vector(0 downto 0);
         gtwiz_userclk_tx_active_in         : in  std_logic_vector(0 downto 0);
         gtwiz_userclk_rx_active_in         : in  std_logic_vector(0 downto 0);
         gtwiz_reset_tx_done_in             : in  std_logic_vector(0 downto 0);
         gtwiz_reset_rx_done_in             : in  std_logic_vector(0 downto 0);
         gtwiz_userdata_tx_in               : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtwiz_userdata_rx_out              : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtrefclk00_in                      : in  std_logic_vector(0 downto 0);
         <gt_rxn_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_rxp_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txn_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txp_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtpowergood_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gttxreset_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprogdivreset_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txuserrdy_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txresetdone_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         txpmaresetdone_out                 : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gtrxreset_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxprogdivreset_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxuserrdy_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxcdrlock_out                      : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxresetdone_out                    : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxpmaresetdone_out                 : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxusrclk_in                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxusrclk2_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxoutclk_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         rxpd_in                            : in  std_logic_vector(2 * g_NB_LINKS - 1 downto 0);
         rxpolarity_in                      : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txusrclk_in                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txusrclk2_in                       : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txoutclk_out                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprbsforceerr_in                  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         txprbssel_in                       : in  std_logic_vector(4 * g_NB_LINKS - 1 downto 0)
      );
   end component vdr_gt_qpll1;

   function all_set(v : std_logic_vector) return std_logic is
   begin
      for i in v'range loop
         if v(i) /= '1' then
            return '0';
         end if;
      end loop;
      return '1';
   end function all_set;

   signal ref_clk       : std_logic_vector(0 downto 0);
   signal tx_active     : std_logic_vector(0 downto 0);
   signal rx_active     : std_logic_vector(0 downto 0);
   signal tx_done       : std_logic_vector(0 downto 0);
   signal rx_done       : std_logic_vector(0 downto 0);
   signal tx_outclk     : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rx_outclk     : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal prbs_sel      : std_logic_vector(4 * g_NB_LINKS - 1 downto 0);
   signal power_good    : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal pll_lock      : std_logic;
   signal pll_reset     : std_logic;
   signal tx_pll_reset  : std_logic;
   signal rx_pll_reset  : std_logic;
   signal gttxreset     : std_logic;
   signal txprogdivrst  : std_logic;
   signal txuserrdy     : std_logic;
   signal gtrxreset     : std_logic;
   signal rxprogdivrst  : std_logic;
   signal rxuserrdy     : std_logic;
   signal txresetdone   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rxresetdone   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rxcdrlock     : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal cpll_lock     : std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '0');
   signal qpll_lock     : std_logic_vector(0 downto 0) := (others => '0');
   signal qpll_reset    : std_logic_vector(0 downto 0);
   signal gttxreset_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal txprogdiv_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal txuserrdy_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal gtrxreset_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rxprogdiv_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rxuserrdy_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal tx_pma_done   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rx_pma_done   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal drpclk_v      : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal cpllpd_v      : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal power_all     : std_logic;
   signal txdone_all    : std_logic;
   signal rxdone_all    : std_logic;
   signal cdrlock_all   : std_logic;
   signal rxusrclk_v    : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rxusrclk2_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal txusrclk_v    : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal txusrclk2_v   : std_logic_vector(g_NB_LINKS - 1 downto 0);

begin

   g_prbs : for l in 0 to g_NB_LINKS - 1 generate
      prbs_sel(4 * l + 3 downto 4 * l) <= TxPrbsSel;
   end generate g_prbs;

   ref_clk(0)   <= RefClk;
   tx_active(0) <= TxUsrClkOn;
   rx_active(0) <= RxUsrClkOn;
   TxOutClk     <= tx_outclk(0);
   RxOutClk     <= rx_outclk(0);
   TxDone       <= tx_done(0);
   RxDone       <= rx_done(0);
   PowerGood    <= power_good;

   rxusrclk_v   <= (others => RxUsrClk);
   rxusrclk2_v  <= (others => RxUsrClk2);
   txusrclk_v   <= (others => TxUsrClk);
   txusrclk2_v  <= (others => TxUsrClk2);
   gttxreset_v  <= (others => gttxreset);
   txprogdiv_v  <= (others => txprogdivrst);
   txuserrdy_v  <= (others => txuserrdy);
   gtrxreset_v  <= (others => gtrxreset);
   rxprogdiv_v  <= (others => rxprogdivrst);
   rxuserrdy_v  <= (others => rxuserrdy);

   -- Transmit and receive share the PLL: either side's PLL reset resets it.
   pll_reset     <= tx_pll_reset or rx_pll_reset;
   qpll_reset(0) <= pll_reset;
   cpllpd_v      <= (others => pll_reset);
   drpclk_v      <= (others => FreeRunClk);
   power_all     <= all_set(power_good);
   txdone_all    <= all_set(txresetdone);
   rxdone_all    <= all_set(rxresetdone);
   cdrlock_all   <= all_set(rxcdrlock);
   pll_lock      <= all_set(cpll_lock) when c_USE_SHARED_PLL = 0 else qpll_lock(0);

   u_rst : <gt_reset>
      port map (
         gtwiz_reset_clk_freerun_in          => FreeRunClk,
         gtwiz_reset_all_in                  => Reset,
         gtwiz_reset_tx_pll_and_datapath_in  => '0',
         gtwiz_reset_tx_datapath_in          => '0',
         gtwiz_reset_rx_pll_and_datapath_in  => '0',
         gtwiz_reset_rx_datapath_in          => '0',
         gtwiz_reset_rx_cdr_stable_out       => open,
         gtwiz_reset_tx_done_out             => tx_done(0),
         gtwiz_reset_rx_done_out             => rx_done(0),
         gtwiz_reset_userclk_tx_active_in    => TxUsrClkOn,
         gtwiz_reset_userclk_rx_active_in    => RxUsrClkOn,
         gtpowergood_in                      => power_all,
         txusrclk2_in                        => TxUsrClk2,
         plllock_tx_in                       => pll_lock,
         txresetdone_in                      => txdone_all,
         rxusrclk2_in                        => RxUsrClk2,
         plllock_rx_in                       => pll_lock,
         rxcdrlock_in                        => cdrlock_all,
         rxresetdone_in                      => rxdone_all,
         pllreset_tx_out                     => tx_pll_reset,
         txprogdivreset_out                  => txprogdivrst,
         gttxreset_out                       => gttxreset,
         txuserrdy_out                       => txuserrdy,
         pllreset_rx_out                     => rx_pll_reset,
         rxprogdivreset_out                  => rxprogdivrst,
         gtrxreset_out                       => gtrxreset,
         rxuserrdy_out                       => rxuserrdy,
         tx_enabled_tie_in                   => '1',
         rx_enabled_tie_in                   => '1',
         shared_pll_tie_in                   => '0'
      );

   -- The core of the PLL in use; only the channel PLL core has the DRP clock.
   g_cpll : if c_USE_SHARED_PLL = 0 generate
      u_gt : vdr_gt_cpll
         port map (
            drpclk_in                          => drpclk_v,
            cpllpd_in                          => cpllpd_v,
            cplllock_out                       => cpll_lock,
            gtwiz_userclk_tx_active_in         => tx_active,
            gtwiz_userclk_rx_active_in         => rx_active,
            gtwiz_reset_tx_done_in             => tx_done,
            gtwiz_reset_rx_done_in             => rx_done,
            gtwiz_userdata_tx_in               => TxData,
            gtwiz_userdata_rx_out              => RxData,
            gtrefclk00_in                      => ref_clk,
            <gt_rxn_in>                        => RxN,
            <gt_rxp_in>                        => RxP,
            <gt_txn_out>                       => TxN,
            <gt_txp_out>                       => TxP,
            gtpowergood_out                    => power_good,
            gttxreset_in                       => gttxreset_v,
            txprogdivreset_in                  => txprogdiv_v,
            txuserrdy_in                       => txuserrdy_v,
            txresetdone_out                    => txresetdone,
            txpmaresetdone_out                 => tx_pma_done,
            gtrxreset_in                       => gtrxreset_v,
            rxprogdivreset_in                  => rxprogdiv_v,
            rxuserrdy_in                       => rxuserrdy_v,
            rxcdrlock_out                      => rxcdrlock,
            rxresetdone_out                    => rxresetdone,
            rxpmaresetdone_out                 => rx_pma_done,
            rxusrclk_in                        => rxusrclk_v,
            rxusrclk2_in                       => rxusrclk2_v,
            rxoutclk_out                       => rx_outclk,
            rxpd_in                            => (others => '0'),
            rxpolarity_in                      => (others => '0'),
            txusrclk_in                        => txusrclk_v,
            txusrclk2_in                       => txusrclk2_v,
            txoutclk_out                       => tx_outclk,
            txprbsforceerr_in                  => (others => '0'),
            txprbssel_in                       => prbs_sel
         );
   end generate g_cpll;

   g_qpll0 : if c_USE_SHARED_PLL = 1 and c_SHARED_PLL_INDEX = 0 generate
      u_gt : vdr_gt_qpll0
         port map (
            qpll0reset_in                      => qpll_reset,
            qpll0lock_out                      => qpll_lock,
            gtwiz_userclk_tx_active_in         => tx_active,
            gtwiz_userclk_rx_active_in         => rx_active,
            gtwiz_reset_tx_done_in             => tx_done,
            gtwiz_reset_rx_done_in             => rx_done,
            gtwiz_userdata_tx_in               => TxData,
            gtwiz_userdata_rx_out              => RxData,
            gtrefclk00_in                      => ref_clk,
            <gt_rxn_in>                        => RxN,
            <gt_rxp_in>                        => RxP,
            <gt_txn_out>                       => TxN,
            <gt_txp_out>                       => TxP,
            gtpowergood_out                    => power_good,
            gttxreset_in                       => gttxreset_v,
            txprogdivreset_in                  => txprogdiv_v,
            txuserrdy_in                       => txuserrdy_v,
            txresetdone_out                    => txresetdone,
            txpmaresetdone_out                 => tx_pma_done,
            gtrxreset_in                       => gtrxreset_v,
            rxprogdivreset_in                  => rxprogdiv_v,
            rxuserrdy_in                       => rxuserrdy_v,
            rxcdrlock_out                      => rxcdrlock,
            rxresetdone_out                    => rxresetdone,
            rxpmaresetdone_out                 => rx_pma_done,
            rxusrclk_in                        => rxusrclk_v,
            rxusrclk2_in                       => rxusrclk2_v,
            rxoutclk_out                       => rx_outclk,
            rxpd_in                            => (others => '0'),
            rxpolarity_in                      => (others => '0'),
            txusrclk_in                        => txusrclk_v,
            txusrclk2_in                       => txusrclk2_v,
            txoutclk_out                       => tx_outclk,
            txprbsforceerr_in                  => (others => '0'),
            txprbssel_in                       => prbs_sel
         );
   end generate g_qpll0;

   g_qpll1 : if c_USE_SHARED_PLL = 1 and c_SHARED_PLL_INDEX = 1 generate
      u_gt : vdr_gt_qpll1
         port map (
            qpll1reset_in                      => qpll_reset,
            qpll1lock_out                      => qpll_lock,
            gtwiz_userclk_tx_active_in         => tx_active,
            gtwiz_userclk_rx_active_in         => rx_active,
            gtwiz_reset_tx_done_in             => tx_done,
            gtwiz_reset_rx_done_in             => rx_done,
            gtwiz_userdata_tx_in               => TxData,
            gtwiz_userdata_rx_out              => RxData,
            gtrefclk00_in                      => ref_clk,
            <gt_rxn_in>                        => RxN,
            <gt_rxp_in>                        => RxP,
            <gt_txn_out>                       => TxN,
            <gt_txp_out>                       => TxP,
            gtpowergood_out                    => power_good,
            gttxreset_in                       => gttxreset_v,
            txprogdivreset_in                  => txprogdiv_v,
            txuserrdy_in                       => txuserrdy_v,
            txresetdone_out                    => txresetdone,
            txpmaresetdone_out                 => tx_pma_done,
            gtrxreset_in                       => gtrxreset_v,
            rxprogdivreset_in                  => rxprogdiv_v,
            rxuserrdy_in                       => rxuserrdy_v,
            rxcdrlock_out                      => rxcdrlock,
            rxresetdone_out                    => rxresetdone,
            rxpmaresetdone_out                 => rx_pma_done,
            rxusrclk_in                        => rxusrclk_v,
            rxusrclk2_in                       => rxusrclk2_v,
            rxoutclk_out                       => rx_outclk,
            rxpd_in                            => (others => '0'),
            rxpolarity_in                      => (others => '0'),
            txusrclk_in                        => txusrclk_v,
            txusrclk2_in                       => txusrclk2_v,
            txoutclk_out                       => tx_outclk,
            txprbsforceerr_in                  => (others => '0'),
            txprbssel_in                       => prbs_sel
         );
   end generate g_qpll1;

end architecture rtl;

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;

entity gt_link is
   generic (
      g_NB_LINKS        : positive range 1 to 4 := 1;
      g_TX_WIDTH        : positive := 32;
      g_RX_WIDTH        : positive := 32;
      g_FULL_DUPLEX     : natural range 0 to 1 := 0;
      g_REFCLK_FROM_BUF : natural range 0 to 1 := 0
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
      RefClkFabric     : out std_logic;
      FreeRunClk       : in  std_logic;
      StartupReady     : in  std_logic;
      Ctrl             : in  std_logic_vector(7 downto 0);
      Power            : in  std_logic_vector(7 downto 0) := (others => '0');
      Status1          : out std_logic_vector(7 downto 0);
      Status2          : out std_logic_vector(7 downto 0);
      TxP              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxN              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      RxP              : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      RxN              : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      -- Transmit side: words in TxUsrClk2.
      TxOutClk         : out std_logic;
      TxUsrClk         : in  std_logic;
      TxUsrClk2        : in  std_logic;
      TxUsrClkLocked   : in  std_logic;
      TxUsrClkReset    : out std_logic;
      TxData           : in  std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
      -- The clock in which the core writes its words, its link-up bit and the errors of the
      -- buffer that takes the words across to TxUsrClk2 (if any).
      TxWordClk        : in  std_logic;
      TxLinkUp         : out std_logic;
      TxFifoError      : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      -- Receive side (downstream lane): words in RxUsrClk2.
      RxOutClk         : out std_logic;
      RxUsrClk         : in  std_logic;
      RxUsrClk2        : in  std_logic;
      RxUsrClkLocked   : in  std_logic;
      RxUsrClkReset    : out std_logic;
      RxData           : out std_logic_vector(g_RX_WIDTH - 1 downto 0)
   );
end entity gt_link;

architecture rtl of gt_link is

   component gt_refclk is
      generic (
         g_REFCLK_DIV_RATIO : positive := 1
      );
      port (
         RefClk_p   : in  std_logic;
         RefClk_n   : in  std_logic;
         RefClk     : out std_logic;
         RefClkDiv2 : out std_logic
      );
   end component gt_refclk;

   component BUFG_GT is
      port (
         O       : out std_ulogic;
         CE      : in  std_ulogic;
         CEMASK  : in  std_ulogic;
         CLR     : in  std_ulogic;
         CLRMASK : in  std_ulogic;
         DIV     : in  std_logic_vector(2 downto 0);
         I       : in  std_ulogic
      );
   end component BUFG_GT;

   component BUFG_GT_SYNC is
      port (
         CESYNC  : out std_ulogic;
         CLRSYNC : out std_ulogic;
         CE      : in  std_ulogic;
         CLK     : in  std_ulogic;
         CLR     : in  std_ulogic
      );
   end component BUFG_GT_SYNC;

   component shared_pll_reset_ctrl is
      generic (
         g_RESET_CYCLES : positive := 16;
         g_LOCK_CYCLES  : positive := 65536
      );
      port (
         Clk      : in  std_logic;
         Start    : in  std_logic;
         Lock     : in  std_logic;
         PllReset : out std_logic;
         Ready    : out std_logic
      );
   end component shared_pll_reset_ctrl;

   component resync_pipe is
      generic (
         g_WIDTH  : positive := 1;
         g_STAGES : positive := 2
      );
      port (
         Clk  : in  std_logic;
         DIn  : in  std_logic_vector(g_WIDTH - 1 downto 0);
         DOut : out std_logic_vector(g_WIDTH - 1 downto 0)
      );
   end component resync_pipe;

   component vdr_gt_wrapper is
      generic (
         g_NB_LINKS    : positive := 1;
         g_DATA_WIDTH  : positive := 32
      );
      port (
         FreeRunClk  : in  std_logic;
         Reset       : in  std_logic;
         RefClk      : in  std_logic;
         RxN         : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         RxP         : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         TxN         : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         TxP         : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         TxOutClk    : out std_logic;
         TxUsrClk    : in  std_logic;
         TxUsrClk2   : in  std_logic;
         TxUsrClkOn  : in  std_logic;
         RxOutClk    : out std_logic;
         RxUsrClk    : in  std_logic;
         RxUsrClk2   : in  std_logic;
         RxUsrClkOn  : in  std_logic;
         TxData      : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         TxPrbsSel   : in  std_logic_vector(3 downto 0);
         RxData      : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         TxDone      : out std_logic;
         RxDone      : out std_logic;
         PowerGood   : out std_logic_vector(g_NB_LINKS - 1 downto 0)
      );
   end component vdr_gt_wrapper;

   constant c_ALL_GOOD : std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '1');

   function to_std_logic(b : boolean) return std_logic is
   begin
      if b then
         return '1';
      end if;
      return '0';
   end function to_std_logic;

   signal ref_clk      : std_logic;
   signal ref_clk_div2 : std_logic;
   signal ce_sync      : std_logic;
   signal clr_sync     : std_logic;
   signal power_good   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal good_sync    : std_logic_vector(1 downto 0) := (others => '0');
   signal start        : std_logic;
   signal gt_reset     : std_logic;
   signal pll_reset    : std_logic := '0';
   signal tx_done      : std_logic;
   signal rx_done_i    : std_logic;
   signal rx_words     : std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
   signal status_in    : std_logic_vector(1 downto 0);
   signal status_sync  : std_logic_vector(1 downto 0);
   signal link_up      : std_logic_vector(0 downto 0);
   signal tx_link_up   : std_logic_vector(0 downto 0);
   signal lanes_done   : std_logic_vector(3 downto 0) := (others => '0');
   signal prbs_ctrl    : std_logic_vector(3 downto 0);
   signal tx_prbs      : std_logic_vector(3 downto 0);

begin

   -- Reference clock: the core's own buffer, or the design's buffer outputs when it already has
   -- one on the pin.
   g_refck_buf : if g_REFCLK_FROM_BUF = 0 generate
      u_refck : gt_refclk
         generic map (
            g_REFCLK_DIV_RATIO => c_REFCLK_DIV_RATIO
         )
         port map (
            RefClk_p   => RefClk_p,
            RefClk_n   => RefClk_n,
            RefClk     => ref_clk,
            RefClkDiv2 => ref_clk_div2
         );
   end generate g_refck_buf;

   g_refck_shared : if g_REFCLK_FROM_BUF = 1 generate
      ref_clk      <= RefClk_buf_o;
      ref_clk_div2 <= RefClk_buf_odiv2;
   end generate g_refck_shared;

   -- ODIV2 reaches the fabric through a transceiver clock buffer, enabled and cleared by the
   -- synchroniser of the clock's row. When the design shares the reference clock, its own
   -- synchroniser takes over both pins.
   u_bufg_sync : BUFG_GT_SYNC
      port map (
         CESYNC  => ce_sync,
         CLRSYNC => clr_sync,
         CE      => '1',
         CLK     => ref_clk_div2,
         CLR     => '0'
      );

   u_init_clk : BUFG_GT
      port map (
         O       => RefClkFabric,
         CE      => ce_sync,
         CEMASK  => '0',
         CLR     => clr_sync,
         CLRMASK => '0',
         DIV     => "000",
         I       => ref_clk_div2
      );

   RefClkBufOut     <= ref_clk;
   RefClkODiv2Out   <= ref_clk_div2;
   RefClkCESyncOut  <= ce_sync;
   RefClkClrSyncOut <= clr_sync;

   -- The wizard's reset waits for start-up and for the power of every lane's transceiver.
   p_good : process (FreeRunClk)
   begin
      if rising_edge(FreeRunClk) then
         if power_good = c_ALL_GOOD then
            good_sync <= good_sync(0) & '1';
         else
            good_sync <= "00";
         end if;
      end if;
   end process p_good;

   start <= StartupReady and not Ctrl(0) and (good_sync(1) or not to_std_logic(c_USE_POWER_GOOD = 1));

   -- The wizard resets its quad PLL with the channels; the controller gives that reset again when
   -- the transmit side does not finish.
   g_shared_pll_reset : if c_SHARED_PLL_RESET = 1 generate
      u_shared_pll_rst : shared_pll_reset_ctrl
         port map (
            Clk      => FreeRunClk,
            Start    => start,
            Lock     => tx_done,
            PllReset => pll_reset,
            Ready    => open
         );
   end generate g_shared_pll_reset;

   gt_reset <= not start or pll_reset;

   u_gt : vdr_gt_wrapper
      generic map (
         g_NB_LINKS   => g_NB_LINKS,
         g_DATA_WIDTH => g_TX_WIDTH
      )
      port map (
         FreeRunClk => FreeRunClk,
         Reset      => gt_reset,
         RefClk     => ref_clk,
         RxN        => RxN,
         RxP        => RxP,
         TxN        => TxN,
         TxP        => TxP,
         TxOutClk   => TxOutClk,
         TxUsrClk   => TxUsrClk,
         TxUsrClk2  => TxUsrClk2,
         TxUsrClkOn => TxUsrClkLocked,
         RxOutClk   => RxOutClk,
         RxUsrClk   => RxUsrClk,
         RxUsrClk2  => RxUsrClk2,
         RxUsrClkOn => RxUsrClkLocked,
         TxData     => TxData,
         TxPrbsSel  => tx_prbs,
         RxData     => rx_words,
         TxDone     => tx_done,
         RxDone     => rx_done_i,
         PowerGood  => power_good
      );

   -- Register 1's test pattern into the transmit user clock; it changes only while the link is
   -- set up from the registers, so its bits need not arrive in the same clock.
   prbs_ctrl <= Ctrl(5 downto 2);

   u_prbs : resync_pipe
      generic map (
         g_WIDTH => 4
      )
      port map (
         Clk  => TxUsrClk2,
         DIn  => prbs_ctrl,
         DOut => tx_prbs
      );

   -- The user clocks run from the transceivers' first output clock edges; the buffer states are
   -- the wizard's own.
   TxUsrClkReset <= not to_std_logic(power_good = c_ALL_GOOD);
   RxUsrClkReset <= not to_std_logic(power_good = c_ALL_GOOD);
   RxData        <= rx_words(c_RX_LINK_INDEX * g_TX_WIDTH + g_RX_WIDTH - 1 downto c_RX_LINK_INDEX * g_TX_WIDTH);

   -- Registers 1 and 2: initialisation done of the lanes and the receiver; the wizard keeps its
   -- buffers to itself, so only the transmit buffers of the core can report an error.
   status_in(0) <= tx_done;
   status_in(1) <= rx_done_i when g_FULL_DUPLEX = 1 else '0';

   u_status : resync_pipe
      generic map (
         g_WIDTH => 2
      )
      port map (
         Clk  => FreeRunClk,
         DIn  => status_in,
         DOut => status_sync
      );

   lanes_done(g_NB_LINKS - 1 downto 0) <= (others => status_sync(0));
   Status1 <= lanes_done & "0000";
   Status2 <= "000" & status_sync(1) & "0000";

   link_up(0) <= Ctrl(1);

   u_link_up : resync_pipe
      generic map (
         g_WIDTH => 1
      )
      port map (
         Clk  => TxWordClk,
         DIn  => link_up,
         DOut => tx_link_up
      );

   TxLinkUp <= tx_link_up(0);

end architecture rtl;
