-- One lane of the link on a 7-series GTP transceiver: transmitter and receiver of the channel,
-- clocked by PLL0 of the quad (shared_pll); GTP lanes carry 32-bit words (at most 6.6 Gb/s).

library ieee;
use ieee.std_logic_1164.all;

package gt_rx_tx_pkg is
   -- 1: the receiver's reset goes through gt_rx_reset_seq.
   constant c_RX_RESET_SEQ : natural range 0 to 1 := 1;
   -- Transceiver register and bit that the receive reset sequence holds.
   constant c_RX_SEQ_DRP_ADDR : std_logic_vector(8 downto 0) := "000010001";
   constant c_RX_SEQ_DRP_BIT  : natural := 11;
end package gt_rx_tx_pkg;

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;
use work.gt_family_pkg_gtp.all;

entity gt_rx_tx is
   port (
      RefClk        : in  std_logic;
      QpllClk       : in  std_logic;  -- PLL0 of the quad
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

   component GTPE2_CHANNEL is
      generic (
         RXOUT_DIV     : integer := 2;
         RX_CLK25_DIV  : integer := 7;
         RX_DATA_WIDTH : integer := 20;
         TXOUT_DIV     : integer := 2;
         TX_CLK25_DIV  : integer := 7;
         TX_DATA_WIDTH : integer := 20
      );
      port (
         DRPDO          : out std_logic_vector(15 downto 0);
         DRPRDY         : out std_ulogic;
         GTPTXN         : out std_ulogic;
         GTPTXP         : out std_ulogic;
         RXBUFSTATUS    : out std_logic_vector(2 downto 0);
         RXDATA         : out std_logic_vector(31 downto 0);
         RXOUTCLK       : out std_ulogic;
         RXPMARESETDONE : out std_ulogic;
         RXRESETDONE    : out std_ulogic;
         TXBUFSTATUS    : out std_logic_vector(1 downto 0);
         TXOUTCLK       : out std_ulogic;
         TXRESETDONE    : out std_ulogic;
         DRPADDR        : in  std_logic_vector(8 downto 0);
         DRPCLK         : in  std_ulogic;
         DRPDI          : in  std_logic_vector(15 downto 0);
         DRPEN          : in  std_ulogic;
         DRPWE          : in  std_ulogic;
         GTPRXN         : in  std_ulogic;
         GTPRXP         : in  std_ulogic;
         GTRXRESET      : in  std_ulogic;
         GTTXRESET      : in  std_ulogic;
         PLL0CLK        : in  std_ulogic;
         PLL0REFCLK     : in  std_ulogic;
         PLL1CLK        : in  std_ulogic;
         PLL1REFCLK     : in  std_ulogic;
         RXOUTCLKSEL    : in  std_logic_vector(2 downto 0);
         RXSYSCLKSEL    : in  std_logic_vector(1 downto 0);
         RXUSERRDY      : in  std_ulogic;
         RXUSRCLK       : in  std_ulogic;
         RXUSRCLK2      : in  std_ulogic;
         TXDATA         : in  std_logic_vector(31 downto 0);
         TXOUTCLKSEL    : in  std_logic_vector(2 downto 0);
         TXPD           : in  std_logic_vector(1 downto 0);
         TXPRBSSEL      : in  std_logic_vector(2 downto 0);
         TXSYSCLKSEL    : in  std_logic_vector(1 downto 0);
         TXUSERRDY      : in  std_ulogic;
         TXUSRCLK       : in  std_ulogic;
         TXUSRCLK2      : in  std_ulogic
      );
   end component GTPE2_CHANNEL;

   signal rx_data : std_logic_vector(31 downto 0);

   -- Transmitter power: "11" powers it down (register 2), "00" runs it.
   signal tx_pd : std_logic_vector(1 downto 0);

begin

   tx_pd <= (others => TxPowerDown);

   gtpe2_i : GTPE2_CHANNEL
      generic map (
         RXOUT_DIV     => c_RX_OUT_DIV,
         RX_CLK25_DIV  => c_RX_CLK25_DIV,
         RX_DATA_WIDTH => 32,
         TXOUT_DIV     => c_TX_OUT_DIV,
         TX_CLK25_DIV  => c_TX_CLK25_DIV,
         TX_DATA_WIDTH => 32
      )
      port map (
         DRPDO          => DrpDo,
         DRPRDY         => DrpRdy,
         GTPTXN         => TxN,
         GTPTXP         => TxP,
         RXBUFSTATUS    => RxBufStatus,
         RXDATA         => rx_data,
         RXOUTCLK       => RxOutClk,
         RXPMARESETDONE => RxPmaResetDone,
         RXRESETDONE    => RxResetDone,
         TXBUFSTATUS    => TxBufStatus,
         TXOUTCLK       => TxOutClk,
         TXRESETDONE    => TxResetDone,
         DRPADDR        => DrpAddr,
         DRPCLK         => DrpClk,
         DRPDI          => DrpDi,
         DRPEN          => DrpEn,
         DRPWE          => DrpWe,
         GTPRXN         => RxN,
         GTPRXP         => RxP,
         GTRXRESET      => RxReset,
         GTTXRESET      => TxReset,
         PLL0CLK        => QpllClk,
         PLL0REFCLK     => QpllRefClk,
         PLL1CLK        => '0',
         PLL1REFCLK     => '0',
         RXOUTCLKSEL    => "010",
         RXSYSCLKSEL    => "00",
         RXUSERRDY      => RxUserRdy,
         RXUSRCLK       => RxUsrClk,
         RXUSRCLK2      => RxUsrClk2,
         TXDATA         => TxData(31 downto 0),
         TXOUTCLKSEL    => "010",
         TXPD           => tx_pd,
         TXPRBSSEL      => TxPrbsSel,
         TXSYSCLKSEL    => "00",
         TXUSERRDY      => TxUserRdy,
         TXUSRCLK       => TxUsrClk,
         TXUSRCLK2      => TxUsrClk2
      );

   RxData   <= x"00000000" & rx_data;
   -- The GTP channel has no PLL of its own.
   CpllLock <= '0';

end architecture rtl;
