-- Models of the cores the Vivado tools generate for the debug core, with the ports the core's
-- sources give them; the suite fills the tags before analysing:
--   <gt_reset> (the wizard's reset controller): PLL reset while the reset or power is not good,
--       channel resets until the PLL locks, user ready with the active user clocks, done when the
--       channels report reset done (and, receiving, clock-data recovery lock);
--   vdr_gt_<Pll> (transceiver wizard core named after its PLL: cpll, qpll0 or qpll1; <L> the GT
--       letter of its serial ports, h or y; the suite adds the PLL's own ports and their model
--       at the two PLL tags): the channel PLL locks only once its DRP clock runs; the user clocks come from
--       outside, each lane's output clock is the reference clock, power is good at once, the
--       channels are done after their reset with user ready, and each lane's serial legs follow
--       its test-pattern select (xil_model_tx, 4 bits per lane, "0001" PRBS-7);
--   vdr_mem_cu_<Depth> and vdr_pointer_fifo_<Depth>: the memory cores with the Xilinx port names
--       around the Quartus suite's models of the same depth and widths.
library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;

entity <gt_reset> is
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
end entity <gt_reset>;

architecture model of <gt_reset> is
   signal pll_reset  : std_logic;
   signal tx_reset   : std_logic;
   signal rx_reset   : std_logic;
   signal tx_ready   : std_logic;
   signal rx_ready   : std_logic;
begin
   pll_reset <= gtwiz_reset_all_in or not gtpowergood_in;
   tx_reset  <= pll_reset or not plllock_tx_in;
   rx_reset  <= pll_reset or not plllock_rx_in;
   tx_ready  <= not tx_reset and gtwiz_reset_userclk_tx_active_in;
   rx_ready  <= not rx_reset and gtwiz_reset_userclk_rx_active_in;
   pllreset_tx_out    <= pll_reset;
   pllreset_rx_out    <= pll_reset;
   gttxreset_out      <= tx_reset;
   txprogdivreset_out <= tx_reset;
   gtrxreset_out      <= rx_reset;
   rxprogdivreset_out <= rx_reset;
   txuserrdy_out      <= tx_ready;
   rxuserrdy_out      <= rx_ready;
   gtwiz_reset_rx_cdr_stable_out <= rxcdrlock_in;
   gtwiz_reset_tx_done_out <= tx_ready and txresetdone_in;
   gtwiz_reset_rx_done_out <= rx_ready and rxresetdone_in and rxcdrlock_in;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;

entity vdr_gt_<Pll> is
   port (
<PllPorts>
      gtwiz_userclk_tx_active_in   : in  std_logic_vector(0 downto 0);
      gtwiz_userclk_rx_active_in   : in  std_logic_vector(0 downto 0);
      gtwiz_reset_tx_done_in       : in  std_logic_vector(0 downto 0);
      gtwiz_reset_rx_done_in       : in  std_logic_vector(0 downto 0);
      gtwiz_userdata_tx_in         : in  std_logic_vector;
      gtwiz_userdata_rx_out        : out std_logic_vector;
      gtrefclk00_in                : in  std_logic_vector(0 downto 0);
      gt<L>rxn_in                  : in  std_logic_vector;
      gt<L>rxp_in                  : in  std_logic_vector;
      gt<L>txn_out                 : out std_logic_vector;
      gt<L>txp_out                 : out std_logic_vector;
      gtpowergood_out              : out std_logic_vector;
      gttxreset_in                 : in  std_logic_vector;
      txprogdivreset_in            : in  std_logic_vector;
      txuserrdy_in                 : in  std_logic_vector;
      txresetdone_out              : out std_logic_vector;
      txpmaresetdone_out           : out std_logic_vector;
      gtrxreset_in                 : in  std_logic_vector;
      rxprogdivreset_in            : in  std_logic_vector;
      rxuserrdy_in                 : in  std_logic_vector;
      rxcdrlock_out                : out std_logic_vector;
      rxresetdone_out              : out std_logic_vector;
      rxpmaresetdone_out           : out std_logic_vector;
      rxusrclk_in                  : in  std_logic_vector;
      rxusrclk2_in                 : in  std_logic_vector;
      rxoutclk_out                 : out std_logic_vector;
      rxpd_in                      : in  std_logic_vector;
      rxpolarity_in                : in  std_logic_vector;
      txusrclk_in                  : in  std_logic_vector;
      txusrclk2_in                 : in  std_logic_vector;
      txoutclk_out                 : out std_logic_vector;
      txprbsforceerr_in            : in  std_logic_vector;
      txprbssel_in                 : in  std_logic_vector
   );
end entity vdr_gt_<Pll>;

architecture model of vdr_gt_<Pll> is
   constant c_IDLE : std_logic_vector(127 downto 0) := x"5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A";
   constant c_WIDTH : natural := gtwiz_userdata_rx_out'length / gt<L>rxn_in'length;
   signal pll_ok   : std_logic := '0';
   signal drp_seen : std_logic := '0';
begin
   assert c_WIDTH = 32 or c_WIDTH = 64 report "wizard words not 32 or 64 bits" severity failure;
<PllModel>
   gtpowergood_out    <= (gtpowergood_out'range => '1');
   txoutclk_out       <= (txoutclk_out'range => gtrefclk00_in(0));
   rxoutclk_out       <= (rxoutclk_out'range => gtrefclk00_in(0));
   txpmaresetdone_out <= (txpmaresetdone_out'range => pll_ok);
   rxpmaresetdone_out <= (rxpmaresetdone_out'range => pll_ok);
   assert txprbssel_in'length = 4 * gt<L>txp_out'length report "test-pattern select not 4 bits per lane" severity failure;
   assert rxpd_in'length = 2 * gt<L>txp_out'length report "receiver power not 2 bits per lane" severity failure;
   g_lane : for l in 0 to gt<L>rxn_in'length - 1 generate
      txresetdone_out(txresetdone_out'low + l) <= '0', '1' after c_LOCK_TIME
         when pll_ok = '1' and gttxreset_in(gttxreset_in'low + l) = '0' and txuserrdy_in(txuserrdy_in'low + l) = '1' else '0';
      rxresetdone_out(rxresetdone_out'low + l) <= '0', '1' after c_LOCK_TIME
         when pll_ok = '1' and gtrxreset_in(gtrxreset_in'low + l) = '0' and rxuserrdy_in(rxuserrdy_in'low + l) = '1' else '0';
      rxcdrlock_out(rxcdrlock_out'low + l) <= not gtrxreset_in(gtrxreset_in'low + l);
      u_tx : entity work.xil_model_tx
         port map (UsrClk2   => txusrclk2_in(txusrclk2_in'low + l),
                   Data0     => gtwiz_userdata_tx_in(gtwiz_userdata_tx_in'low + l * c_WIDTH),
                   Prbs7     => txprbssel_in(txprbssel_in'low + 4 * l + 3 downto txprbssel_in'low + 4 * l) = "0001",
                   PowerDown => false,
                   P         => gt<L>txp_out(gt<L>txp_out'low + l),
                   N         => gt<L>txn_out(gt<L>txn_out'low + l));
      gtwiz_userdata_rx_out(gtwiz_userdata_rx_out'low + (l + 1) * c_WIDTH - 1 downto gtwiz_userdata_rx_out'low + l * c_WIDTH)
         <= c_IDLE(c_RX_OFFSET + c_WIDTH - 1 downto c_RX_OFFSET);
   end generate g_lane;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_mem_cu_<Depth> is
   port (
      clka  : in  std_logic;
      wea   : in  std_logic_vector(0 downto 0);
      addra : in  std_logic_vector;
      dina  : in  std_logic_vector(<Width> - 1 downto 0);
      clkb  : in  std_logic;
      addrb : in  std_logic_vector;
      doutb : out std_logic_vector(<Width> - 1 downto 0)
   );
end entity vdr_mem_cu_<Depth>;

-- The Quartus suite's model, renamed q_mem_cu_<Depth> by the suite, with the Xilinx port names.
architecture model of vdr_mem_cu_<Depth> is
begin
   u_ram : entity work.q_mem_cu_<Depth>
      port map (
         data      => dina,
         wraddress => addra,
         wrclock   => clka,
         wren      => wea(0),
         rdaddress => addrb,
         rdclock   => clkb,
         q         => doutb
      );
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_pointer_fifo_<Depth> is
   port (
      wr_clk : in  std_logic;
      wr_en  : in  std_logic;
      din    : in  std_logic_vector(<PtrWidth> - 1 downto 0);
      full   : out std_logic;
      rd_clk : in  std_logic;
      rd_en  : in  std_logic;
      dout   : out std_logic_vector(<PtrWidth> - 1 downto 0);
      empty  : out std_logic
   );
end entity vdr_pointer_fifo_<Depth>;

architecture model of vdr_pointer_fifo_<Depth> is
begin
   u_fifo : entity work.q_pointer_fifo_<Depth>
      port map (
         data    => din,
         wrclk   => wr_clk,
         wrreq   => wr_en,
         wrfull  => full,
         rdclk   => rd_clk,
         rdreq   => rd_en,
         q       => dout,
         rdempty => empty
      );
end architecture model;
