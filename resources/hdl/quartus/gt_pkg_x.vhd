-- Settings of the link transceivers: the division of the reference clock for the logic clocked
-- from it, the transmit PLL, the reference clock that simulation drives and the position of the
-- receive lane among the transmit lanes.

package gt_pkg is

   -- The reference clock divided by this ratio stays at or below 249 MHz.
   constant c_CLK_DIV_RATIO     : positive := <ClkDivRatio>;
   -- 1: fractional PLL, 0: ATX PLL.
   constant c_USE_FPLL          : natural range 0 to 1 := <UseFracPll>;
   -- Reference clock of the simulation models, in MHz.
   constant c_SIM_GT_REFCLK     : real := <SimGtRefClk>;
   constant c_SIM_GT_REFCLK_PER : time := 1 us / c_SIM_GT_REFCLK;
   -- Receive lane of the downstream link, counted among the enabled transmit lanes.
   constant c_RX_LINK_INDEX     : natural := <RxLinkIndex>;

end package gt_pkg;
