-- Models of the cores the Vivado tools generate for the debug core, with the ports the core's
-- sources give them; the suite fills the tags before analysing:
--   vdr_gt_core (transceiver wizard; <L> the GT letter of its serial ports, h or y): the user
--       clocks come from outside, each lane's output clock is the reference clock, power is good
--       at once, the reset done follows the reset and the active user clocks, and each lane's
--       serial legs follow its test-pattern select (xil_model_tx, 4 bits per lane, "0001" PRBS-7);
--   vdr_mem_cu_<Depth> and vdr_pointer_fifo_<Depth>: the memory cores with the Xilinx port names
--       around the Quartus suite's models of the same depth and widths.
library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;

entity vdr_gt_core is
   port (
      gtwiz_reset_clk_freerun_in   : in  std_logic_vector(0 downto 0);
      gtwiz_reset_all_in           : in  std_logic_vector(0 downto 0);
      gtwiz_userclk_tx_active_in   : in  std_logic_vector(0 downto 0);
      gtwiz_userclk_rx_active_in   : in  std_logic_vector(0 downto 0);
      gtwiz_reset_tx_done_out      : out std_logic_vector(0 downto 0);
      gtwiz_reset_rx_done_out      : out std_logic_vector(0 downto 0);
      gtwiz_userdata_tx_in         : in  std_logic_vector;
      gtwiz_userdata_rx_out        : out std_logic_vector;
      gtrefclk00_in                : in  std_logic_vector(0 downto 0);
      gt<L>rxn_in                  : in  std_logic_vector;
      gt<L>rxp_in                  : in  std_logic_vector;
      gt<L>txn_out                 : out std_logic_vector;
      gt<L>txp_out                 : out std_logic_vector;
      gtpowergood_out              : out std_logic_vector;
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
end entity vdr_gt_core;

architecture model of vdr_gt_core is
   constant c_IDLE : std_logic_vector(127 downto 0) := x"5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A";
   constant c_WIDTH : natural := gtwiz_userdata_rx_out'length / gt<L>rxn_in'length;
begin
   assert c_WIDTH = 32 or c_WIDTH = 64 report "wizard words not 32 or 64 bits" severity failure;
   gtpowergood_out <= (gtpowergood_out'range => '1');
   txoutclk_out    <= (txoutclk_out'range => gtrefclk00_in(0));
   rxoutclk_out    <= (rxoutclk_out'range => gtrefclk00_in(0));
   assert txprbssel_in'length = 4 * gt<L>txp_out'length report "test-pattern select not 4 bits per lane" severity failure;
   assert rxpd_in'length = 2 * gt<L>txp_out'length report "receiver power not 2 bits per lane" severity failure;
   gtwiz_reset_tx_done_out(0) <= '0', '1' after c_LOCK_TIME
      when gtwiz_reset_all_in(0) = '0' and gtwiz_userclk_tx_active_in(0) = '1' else '0';
   gtwiz_reset_rx_done_out(0) <= '0', '1' after c_LOCK_TIME
      when gtwiz_reset_all_in(0) = '0' and gtwiz_userclk_rx_active_in(0) = '1' else '0';
   g_lane : for l in 0 to gt<L>rxn_in'length - 1 generate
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
