-- One lane of the link on a 7-series GTX transceiver: transmitter and receiver of the channel,
-- clocked by the channel PLL (CPLL) or by the quad PLL of shared_pll. The configuration step
-- removes the marked blocks that do not apply (64-bit words at line rates above 6.6 Gb/s, the
-- PLL not used), which switches the constants below.

library ieee;
use ieee.std_logic_1164.all;

package gt_rx_tx_pkg is
   -- 1: the receiver's reset goes through gt_rx_reset_seq.
   constant c_RX_RESET_SEQ : natural range 0 to 1 := 0;
   -- Transceiver register and bit that the receive reset sequence holds (unused by the GTX).
   constant c_RX_SEQ_DRP_ADDR : std_logic_vector(8 downto 0) := "000010001";
   constant c_RX_SEQ_DRP_BIT  : natural := 11;
end package gt_rx_tx_pkg;

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;
use work.gt_family_pkg_gtx.all;

entity gt_rx_tx is
   port (
      RefClk        : in  std_logic;
      QpllClk       : in  std_logic;
      QpllRefClk    : in  std_logic;
      LockDetClk    : in  std_logic;
      CpllReset     : in  std_logic;
      CpllLock      : out std_logic;
      -- Transmitter.
      TxReset       : in  std_logic;
      TxUserRdy     : in  std_logic;
      TxUsrClk      : in  std_logic;
      TxUsrClk2     : in  std_logic;
      TxData        : in  std_logic_vector(63 downto 0);
      TxPrbsSel     : in  std_logic_vector(2 downto 0);
      TxPowerDown   : in  std_logic;
      TxOutClk      : out std_logic;
      TxResetDone   : out std_logic;
      TxBufStatus   : out std_logic_vector(1 downto 0);
      TxP           : out std_logic;
      TxN           : out std_logic;
      -- Receiver.
      RxReset       : in  std_logic;
      RxUserRdy     : in  std_logic;
      RxUsrClk      : in  std_logic;
      RxUsrClk2     : in  std_logic;
      RxData        : out std_logic_vector(63 downto 0);
      RxOutClk      : out std_logic;
      RxResetDone   : out std_logic;
      RxPmaResetDone : out std_logic;
      RxBufStatus   : out std_logic_vector(2 downto 0);
      RxP           : in  std_logic;
      RxN           : in  std_logic;
      -- Dynamic reconfiguration port.
      DrpClk        : in  std_logic;
      DrpAddr       : in  std_logic_vector(8 downto 0);
      DrpDi         : in  std_logic_vector(15 downto 0);
      DrpDo         : out std_logic_vector(15 downto 0);
      DrpEn         : in  std_logic;
      DrpWe         : in  std_logic;
      DrpRdy        : out std_logic
   );
end entity gt_rx_tx;

architecture rtl of gt_rx_tx is

   component GTXE2_CHANNEL is
      generic (
         CPLL_FBDIV         : integer := 4;
         CPLL_FBDIV_45      : integer := 5;
         CPLL_REFCLK_DIV    : integer := 1;
         RXCDR_CFG          : bit_vector(71 downto 0) := x"0B000023FF20400020";
         RXOUT_DIV          : integer := 2;
         RX_CLK25_DIV       : integer := 7;
         RX_DATA_WIDTH      : integer := 20;
         RX_INT_DATAWIDTH   : integer := 0;
         SIM_CPLLREFCLK_SEL : bit_vector(2 downto 0) := "001";
         TXOUT_DIV          : integer := 2;
         TX_CLK25_DIV       : integer := 7;
         TX_DATA_WIDTH      : integer := 20;
         TX_INT_DATAWIDTH   : integer := 0
      );
      port (
         CPLLLOCK       : out std_ulogic;
         DRPDO          : out std_logic_vector(15 downto 0);
         DRPRDY         : out std_ulogic;
         GTXTXN         : out std_ulogic;
         GTXTXP         : out std_ulogic;
         RXBUFSTATUS    : out std_logic_vector(2 downto 0);
         RXDATA         : out std_logic_vector(63 downto 0);
         RXOUTCLK       : out std_ulogic;
         RXRESETDONE    : out std_ulogic;
         TXBUFSTATUS    : out std_logic_vector(1 downto 0);
         TXOUTCLK       : out std_ulogic;
         TXRESETDONE    : out std_ulogic;
         CPLLLOCKDETCLK : in  std_ulogic;
         CPLLLOCKEN     : in  std_ulogic;
         CPLLPD         : in  std_ulogic;
         CPLLREFCLKSEL  : in  std_logic_vector(2 downto 0);
         CPLLRESET      : in  std_ulogic;
         DRPADDR        : in  std_logic_vector(8 downto 0);
         DRPCLK         : in  std_ulogic;
         DRPDI          : in  std_logic_vector(15 downto 0);
         DRPEN          : in  std_ulogic;
         DRPWE          : in  std_ulogic;
         GTREFCLK0      : in  std_ulogic;
         GTRXRESET      : in  std_ulogic;
         GTTXRESET      : in  std_ulogic;
         GTXRXN         : in  std_ulogic;
         GTXRXP         : in  std_ulogic;
         QPLLCLK        : in  std_ulogic;
         QPLLREFCLK     : in  std_ulogic;
         RXOUTCLKSEL    : in  std_logic_vector(2 downto 0);
         RXSYSCLKSEL    : in  std_logic_vector(1 downto 0);
         RXUSERRDY      : in  std_ulogic;
         RXUSRCLK       : in  std_ulogic;
         RXUSRCLK2      : in  std_ulogic;
         TXDATA         : in  std_logic_vector(63 downto 0);
         TXOUTCLKSEL    : in  std_logic_vector(2 downto 0);
         TXPD           : in  std_logic_vector(1 downto 0);
         TXPRBSSEL      : in  std_logic_vector(2 downto 0);
         TXSYSCLKSEL    : in  std_logic_vector(1 downto 0);
         TXUSERRDY      : in  std_ulogic;
         TXUSRCLK       : in  std_ulogic;
         TXUSRCLK2      : in  std_ulogic
      );
   end component GTXE2_CHANNEL;

   -- 64-bit words (TX/RX_DATA_WIDTH 64 over the 32-bit internal path) above 6.6 Gb/s.
   constant c_TX_64 : boolean := false
   -- <opt_64b_tx>
      or true
   -- <opt_64b_tx>
      ;
   constant c_RX_64 : boolean := false
   -- <opt_64b_rx>
      or true
   -- <opt_64b_rx>
      ;
   -- The PLL that clocks the channel: the channel's own unless the quad PLL is kept.
   constant c_USE_QPLL : boolean := false
   -- <opt_qpll>
      or true
   -- <opt_qpll>
      ;
   constant c_CPLL_PD : std_logic := '1'
   -- <opt_cpll>
      and '0'
   -- <opt_cpll>
      ;

   function f_width(wide : boolean) return integer is
   begin
      if wide then
         return 64;
      end if;
      return 32;
   end function f_width;

   function f_int_width(wide : boolean) return integer is
   begin
      if wide then
         return 1;
      end if;
      return 0;
   end function f_int_width;

   function f_low(v : std_logic_vector; n : positive) return bit_vector is
      alias a : std_logic_vector(v'length - 1 downto 0) is v;
   begin
      return to_bitvector(a(n - 1 downto 0));
   end function f_low;

   -- TX/RXSYSCLKSEL: "00" channel PLL, "11" quad PLL.
   function f_sysclk_sel(qpll : boolean) return std_logic_vector is
   begin
      if qpll then
         return "11";
      end if;
      return "00";
   end function f_sysclk_sel;

   -- Transmitter power: "11" powers it down (register 2), "00" runs it.
   signal tx_pd : std_logic_vector(1 downto 0);

begin

   tx_pd <= (others => TxPowerDown);

   gtxe2_i : GTXE2_CHANNEL
      generic map (
         CPLL_FBDIV         => c_PLL_FBDIV,
         CPLL_FBDIV_45      => c_PLL_FBDIV_45,
         CPLL_REFCLK_DIV    => c_PLL_REFCLK_DIV,
         RXCDR_CFG          => f_low(c_RXCDR_CFG, 72),
         RXOUT_DIV          => c_RX_OUT_DIV,
         RX_CLK25_DIV       => c_RX_CLK25_DIV,
         RX_DATA_WIDTH      => f_width(c_RX_64),
         RX_INT_DATAWIDTH   => f_int_width(c_RX_64),
         SIM_CPLLREFCLK_SEL => to_bitvector(c_REFCLK_SEL),
         TXOUT_DIV          => c_TX_OUT_DIV,
         TX_CLK25_DIV       => c_TX_CLK25_DIV,
         TX_DATA_WIDTH      => f_width(c_TX_64),
         TX_INT_DATAWIDTH   => f_int_width(c_TX_64)
      )
      port map (
         CPLLLOCK       => CpllLock,
         DRPDO          => DrpDo,
         DRPRDY         => DrpRdy,
         GTXTXN         => TxN,
         GTXTXP         => TxP,
         RXBUFSTATUS    => RxBufStatus,
         RXDATA         => RxData,
         RXOUTCLK       => RxOutClk,
         RXRESETDONE    => RxResetDone,
         TXBUFSTATUS    => TxBufStatus,
         TXOUTCLK       => TxOutClk,
         TXRESETDONE    => TxResetDone,
         CPLLLOCKDETCLK => LockDetClk,
         CPLLLOCKEN     => '1',
         CPLLPD         => c_CPLL_PD,
         CPLLREFCLKSEL  => "001",
         CPLLRESET      => CpllReset,
         DRPADDR        => DrpAddr,
         DRPCLK         => DrpClk,
         DRPDI          => DrpDi,
         DRPEN          => DrpEn,
         DRPWE          => DrpWe,
         GTREFCLK0      => RefClk,
         GTRXRESET      => RxReset,
         GTTXRESET      => TxReset,
         GTXRXN         => RxN,
         GTXRXP         => RxP,
         QPLLCLK        => QpllClk,
         QPLLREFCLK     => QpllRefClk,
         RXOUTCLKSEL    => "010",
         RXSYSCLKSEL    => f_sysclk_sel(c_USE_QPLL),
         RXUSERRDY      => RxUserRdy,
         RXUSRCLK       => RxUsrClk,
         RXUSRCLK2      => RxUsrClk2,
         TXDATA         => TxData,
         TXOUTCLKSEL    => "010",
         TXPD           => tx_pd,
         TXPRBSSEL      => TxPrbsSel,
         TXSYSCLKSEL    => f_sysclk_sel(c_USE_QPLL),
         TXUSERRDY      => TxUserRdy,
         TXUSRCLK       => TxUsrClk,
         TXUSRCLK2      => TxUsrClk2
      );

   -- The GTX has no separate PMA reset done; its reset done covers it.
   RxPmaResetDone <= '1';

end architecture rtl;
