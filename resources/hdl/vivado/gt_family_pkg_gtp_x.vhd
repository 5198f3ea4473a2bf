-- PLL dividers and receiver settings of the GTP transceivers for the link's reference clock and
-- line rate.

library ieee;
use ieee.std_logic_1164.all;

package gt_family_pkg_gtp is

   -- Channel PLL: VCO = reference / M * N1 * N2; serial clock = VCO / D.
   constant c_PLL_FBDIV      : positive := <PllFbDiv>;
   constant c_PLL_FBDIV_45   : positive := <PllFbDiv45>;
   constant c_PLL_REFCLK_DIV : positive := <PllRefClkDiv>;
   constant c_TX_OUT_DIV     : positive := <TxOutDiv>;
   constant c_RX_OUT_DIV     : positive := <RxOutDiv>;
   -- Dividers that bring the reference clock to 25 MHz for the channel's timers.
   constant c_TX_CLK25_DIV   : positive := <TxClk25Div>;
   constant c_RX_CLK25_DIV   : positive := <RxClk25Div>;
   -- Receive line rate in Mb/s.
   constant c_RX_LINE_BIT_RATE : natural := <RxLineBitRate>;

end package gt_family_pkg_gtp;
