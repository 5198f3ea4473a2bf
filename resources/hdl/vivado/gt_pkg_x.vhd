-- Settings of the link transceivers: clock division, shared PLL, reference-clock selection, the
-- user clocks of both directions and the position of the receive lane among the transmit lanes.

library ieee;
use ieee.std_logic_1164.all;

package gt_pkg is

   -- The divided reference clock that clocks the core's free-running logic.
   constant c_CLK_DIV_RATIO       : positive := <ClkDivRatio>;
   -- Division of the reference clock at its buffer (1 or 2).
   constant c_REFCLK_DIV_RATIO    : positive := <RefClkDivRatio>;
   constant c_REFCLK_SEL          : std_logic_vector(2 downto 0) := <RefClkSel>;
   -- A PLL shared by the lanes of the quad (the QPLL, or the PLL of GTP quads).
   constant c_USE_SHARED_PLL      : natural range 0 to 1 := <UseSharedPll>;
   constant c_INCLUDE_SHARED_PLL  : natural range 0 to 1 := <IncludeSharedPll>;
   constant c_SHARED_PLL_RESET    : natural range 0 to 1 := <SharedPllReset>;
   constant c_SHARED_PLL_INDEX    : natural := <SharedPllIndex>;
   -- 7-series parts keep the transceiver's own data width and have no power-good signal.
   constant c_KEEP_GT_WIDTH       : natural range 0 to 1 := <KeepGtWidth>;
   constant c_USE_POWER_GOOD      : natural range 0 to 1 := <UsePowerGood>;
   -- Reference clock of the simulation models, in MHz.
   constant c_SIM_GT_REFCLK       : real := <SimGtRefClk>;
   -- Transmit side: user-clock division, gating and the period of the transmit clock in ns.
   constant c_TX_USRCLK_DIV_RATIO : positive := <TxUsrClkDivRatio>;
   constant c_TX_USRCLK_GATED     : natural range 0 to 1 := <TxUsrClkGated>;
   constant c_TX_OUTCLK_PERIOD    : real := <TxOutClkPeriod>;
   -- Receive side: the lane among the transmit lanes, its rate in Gb/s, user clock and period.
   constant c_RX_LINK_INDEX       : natural := <RxLinkIndex>;
   constant c_RX_LINK_RATE        : real := <RxLinkRate>;
   constant c_RX_USRCLK_DIV_RATIO : positive := <RxUsrClkDivRatio>;
   constant c_RX_USRCLK_GATED     : natural range 0 to 1 := <RxUsrClkGated>;
   constant c_RX_OUTCLK_PERIOD    : real := <RxOutClkPeriod>;

end package gt_pkg;
