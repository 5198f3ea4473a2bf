-- Port contracts of the transceiver IP cores the transceiver step of the insertion generates from
-- the family's IP templates (vdr_xcvr_tx, vdr_xcvr_rx, vdr_xcvr_atxpll / vdr_xcvr_fpll,
-- vdr_xcvr_rst). Vector widths follow the core's generation: one bit per channel, the parallel
-- data the channels' data width each.

library ieee;
use ieee.std_logic_1164.all;

package gt_intf_pkg is

   -- transmit channels of the upstream lanes
   component vdr_xcvr_tx is
      port (
         tx_analogreset   : in  std_logic_vector;
         tx_digitalreset  : in  std_logic_vector;
         tx_cal_busy      : out std_logic_vector;
         tx_serial_clk0   : in  std_logic_vector;
         tx_serial_data   : out std_logic_vector;
         tx_coreclkin     : in  std_logic_vector;
         tx_clkout        : out std_logic_vector;
         tx_parallel_data : in  std_logic_vector
      );
   end component vdr_xcvr_tx;

   -- receive channel of the downstream lane
   component vdr_xcvr_rx is
      port (
         rx_analogreset     : in  std_logic_vector;
         rx_digitalreset    : in  std_logic_vector;
         rx_cal_busy        : out std_logic_vector;
         rx_cdr_refclk0     : in  std_logic;
         rx_serial_data     : in  std_logic_vector;
         rx_is_lockedtodata : out std_logic_vector;
         rx_is_lockedtoref  : out std_logic_vector;
         rx_coreclkin       : in  std_logic_vector;
         rx_clkout          : out std_logic_vector;
         rx_parallel_data   : out std_logic_vector
      );
   end component vdr_xcvr_rx;

   -- transmit PLLs (the ATX PLL or the fractional PLL, by g_USE_FPLL)
   component vdr_xcvr_atxpll is
      port (
         pll_powerdown : in  std_logic;
         pll_refclk0   : in  std_logic;
         tx_serial_clk : out std_logic;
         pll_locked    : out std_logic;
         pll_cal_busy  : out std_logic
      );
   end component vdr_xcvr_atxpll;

   component vdr_xcvr_fpll is
      port (
         pll_powerdown : in  std_logic;
         pll_refclk0   : in  std_logic;
         tx_serial_clk : out std_logic;
         pll_locked    : out std_logic;
         pll_cal_busy  : out std_logic
      );
   end component vdr_xcvr_fpll;

   -- reset controller of the channels and the PLL
   component vdr_xcvr_rst is
      port (
         clock              : in  std_logic;
         reset              : in  std_logic;
         pll_powerdown      : out std_logic_vector;
         tx_analogreset     : out std_logic_vector;
         tx_digitalreset    : out std_logic_vector;
         tx_ready           : out std_logic_vector;
         pll_locked         : in  std_logic_vector;
         pll_select         : in  std_logic_vector;
         tx_cal_busy        : in  std_logic_vector;
         rx_analogreset     : out std_logic_vector;
         rx_digitalreset    : out std_logic_vector;
         rx_ready           : out std_logic_vector;
         rx_is_lockedtodata : in  std_logic_vector;
         rx_cal_busy        : in  std_logic_vector
      );
   end component vdr_xcvr_rst;

end package gt_intf_pkg;
