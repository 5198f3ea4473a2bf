-- PLL dividers and receiver settings of the GTX transceivers for the link's reference clock and
-- line rate.

library ieee;
use ieee.std_logic_1164.all;

package gt_family_pkg_gtx is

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
   -- Quad PLL.
   constant c_QPLL_FBDIV      : positive := <QPllFbDiv>;
   constant c_QPLL_REFCLK_DIV : positive := <QPllRefClkDiv>;
   -- Clock-data recovery of the receiver and the quad PLL's configuration word.
   constant c_RXCDR_CFG  : std_logic_vector := <GtxRxCdrCfg>;
   constant c_QPLL_CFG   : std_logic_vector := <QPllCfg>;

end package gt_family_pkg_gtx;
