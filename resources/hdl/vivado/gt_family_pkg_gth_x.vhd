-- PLL dividers and receiver settings of the GTH transceivers for the link's reference clock and
-- line rate.

library ieee;
use ieee.std_logic_1164.all;

package gt_family_pkg_gth is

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
   -- Clock-data recovery and phase interpolator of the receiver.
   constant c_RXCDR_CFG  : std_logic_vector := <GthRxCdrCfg>;
   constant c_RXPI_CFG0  : std_logic_vector := <RxPiCfg0>;
   constant c_RXPI_CFG1  : std_logic_vector := <RxPiCfg1>;
   constant c_RXPI_CFG2  : std_logic_vector := <RxPiCfg2>;
   constant c_RXPI_CFG3  : std_logic_vector := <RxPiCfg3>;
   constant c_RXPI_CFG6  : std_logic_vector := <RxPiCfg6>;
   constant c_RXPI_CFG4  : std_logic := <RxPiCfg4>;
   constant c_RXPI_CFG5  : std_logic := <RxPiCfg5>;

end package gt_family_pkg_gth;
