-- Small simulation models of the Xilinx primitives and generated cores that the Vivado sources
-- of the debug core instantiate by component, with the ports those sources use. They are enough
-- to elaborate the sources and to run their clocking and reset sequences: buffers pass their
-- clock, PLLs lock a while after their reset, channels report their resets done a while after
-- the reset and the user clocks, a receiver puts out idle symbols of the downstream lane
-- (0x5A5A) rotated by the bench's generic g_RX_OFFSET (set through the package below), and a
-- transmitter's serial legs follow its test pattern and power (xil_model_tx).

library ieee;
use ieee.std_logic_1164.all;

package xil_models_pkg is
   -- Delay between a PLL's reset or a channel's reset and its lock or reset done.
   constant c_LOCK_TIME : time := 200 ns;
   -- Bit offset of the downstream symbols in the receiver's words.
   constant c_RX_OFFSET : natural := 13;
end package xil_models_pkg;

-- A transmitter's serial legs in the models: bit 0 of the data word, or while the test pattern
-- is PRBS-7 the sequence of x^7 + x^6 + 1, one bit per user clock; both legs low while the
-- transmitter is powered down.
library ieee;
use ieee.std_logic_1164.all;
entity xil_model_tx is
   port (
      UsrClk2   : in  std_ulogic;
      Data0     : in  std_ulogic;
      Prbs7     : in  boolean;
      PowerDown : in  boolean;
      P         : out std_ulogic;
      N         : out std_ulogic
   );
end entity xil_model_tx;
architecture model of xil_model_tx is
   signal lfsr : std_ulogic_vector(6 downto 0) := (others => '1');
begin
   lfsr <= lfsr(5 downto 0) & (lfsr(6) xor lfsr(5)) when rising_edge(UsrClk2);
   P    <= '0' when PowerDown else lfsr(0) when Prbs7 else Data0;
   N    <= '0' when PowerDown else not lfsr(0) when Prbs7 else not Data0;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity IBUFDS_GTE2 is
   generic (
      CLKCM_CFG    : boolean := true;
      CLKRCV_TRST  : boolean := true;
      CLKSWING_CFG : bit_vector(1 downto 0) := "11"
   );
   port (
      O     : out std_ulogic;
      ODIV2 : out std_ulogic;
      CEB   : in  std_ulogic;
      I     : in  std_ulogic;
      IB    : in  std_ulogic
   );
end entity IBUFDS_GTE2;
architecture model of IBUFDS_GTE2 is
begin
   O     <= I when CEB = '0' else '0';
   ODIV2 <= I when CEB = '0' else '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity IBUFDS_GTE3 is
   generic (
      REFCLK_EN_TX_PATH  : bit := '0';
      REFCLK_HROW_CK_SEL : bit_vector(1 downto 0) := "00";
      REFCLK_ICNTL_RX    : bit_vector(1 downto 0) := "00"
   );
   port (
      O     : out std_ulogic;
      ODIV2 : out std_ulogic;
      CEB   : in  std_ulogic;
      I     : in  std_ulogic;
      IB    : in  std_ulogic
   );
end entity IBUFDS_GTE3;
architecture model of IBUFDS_GTE3 is
   signal half : std_ulogic := '0';
begin
   O     <= I when CEB = '0' else '0';
   half  <= not half when rising_edge(I);
   ODIV2 <= half when REFCLK_HROW_CK_SEL = "01" else I;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity IBUFDS_GTE4 is
   generic (
      REFCLK_EN_TX_PATH  : bit := '0';
      REFCLK_HROW_CK_SEL : bit_vector(1 downto 0) := "00";
      REFCLK_ICNTL_RX    : bit_vector(1 downto 0) := "00"
   );
   port (
      O     : out std_ulogic;
      ODIV2 : out std_ulogic;
      CEB   : in  std_ulogic;
      I     : in  std_ulogic;
      IB    : in  std_ulogic
   );
end entity IBUFDS_GTE4;
architecture model of IBUFDS_GTE4 is
   signal half : std_ulogic := '0';
begin
   O     <= I when CEB = '0' else '0';
   half  <= not half when rising_edge(I);
   ODIV2 <= half when REFCLK_HROW_CK_SEL = "01" else I;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity BUFG is
   port (
      O : out std_ulogic;
      I : in  std_ulogic
   );
end entity BUFG;
architecture model of BUFG is
begin
   O <= I;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity BUFGCE is
   port (
      O  : out std_ulogic;
      CE : in  std_ulogic;
      I  : in  std_ulogic
   );
end entity BUFGCE;
architecture model of BUFGCE is
   signal en : std_ulogic := '0';
begin
   en <= CE when falling_edge(I);
   O  <= I and en;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity BUFG_GT is
   port (
      O       : out std_ulogic;
      CE      : in  std_ulogic;
      CEMASK  : in  std_ulogic;
      CLR     : in  std_ulogic;
      CLRMASK : in  std_ulogic;
      DIV     : in  std_logic_vector(2 downto 0);
      I       : in  std_ulogic
   );
end entity BUFG_GT;
architecture model of BUFG_GT is
   signal cnt : natural := 0;
   signal div_clk : std_ulogic := '0';
begin
   p_div : process (I, CLR)
   begin
      if CLR = '1' and CLRMASK = '0' then
         cnt     <= 0;
         div_clk <= '0';
      elsif I'event then
         if cnt = to_integer(unsigned(DIV)) then
            cnt     <= 0;
            div_clk <= not div_clk;
         else
            cnt <= cnt + 1;
         end if;
      end if;
   end process p_div;
   O <= I when DIV = "000" and (CE = '1' or CEMASK = '1') and not (CLR = '1' and CLRMASK = '0') else
        div_clk when DIV /= "000" and (CE = '1' or CEMASK = '1') else '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity BUFG_GT_SYNC is
   port (
      CESYNC  : out std_ulogic;
      CLRSYNC : out std_ulogic;
      CE      : in  std_ulogic;
      CLK     : in  std_ulogic;
      CLR     : in  std_ulogic
   );
end entity BUFG_GT_SYNC;
architecture model of BUFG_GT_SYNC is
begin
   CESYNC  <= CE when rising_edge(CLK);
   CLRSYNC <= CLR when rising_edge(CLK);
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;
entity MMCME2_BASE is
   generic (
      BANDWIDTH        : string := "OPTIMIZED";
      CLKFBOUT_MULT_F  : real := 5.0;
      CLKIN1_PERIOD    : real := 0.0;
      CLKOUT0_DIVIDE_F : real := 1.0;
      CLKOUT1_DIVIDE   : integer := 1;
      DIVCLK_DIVIDE    : integer := 1
   );
   port (
      CLKFBOUT : out std_ulogic;
      CLKOUT0  : out std_ulogic;
      CLKOUT1  : out std_ulogic;
      LOCKED   : out std_ulogic;
      CLKFBIN  : in  std_ulogic;
      CLKIN1   : in  std_ulogic;
      PWRDWN   : in  std_ulogic;
      RST      : in  std_ulogic
   );
end entity MMCME2_BASE;
architecture model of MMCME2_BASE is
   signal half : std_ulogic := '0';
begin
   assert CLKIN1_PERIOD > 0.0 report "MMCM without input period" severity failure;
   assert CLKFBOUT_MULT_F * 1000.0 / CLKIN1_PERIOD >= 600.0 and CLKFBOUT_MULT_F * 1000.0 / CLKIN1_PERIOD <= 1200.0
      report "MMCM VCO outside 600-1200 MHz" severity failure;
   assert integer(CLKOUT0_DIVIDE_F) * 2 = CLKOUT1_DIVIDE report "MMCM outputs not in the ratio 2" severity failure;
   CLKFBOUT <= CLKIN1;
   CLKOUT0  <= CLKIN1;
   half     <= not half when rising_edge(CLKIN1);
   CLKOUT1  <= half;
   LOCKED   <= '0', '1' after c_LOCK_TIME when RST = '0' else '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity STARTUPE2 is
   port (
      CFGCLK    : out std_ulogic;
      CFGMCLK   : out std_ulogic;
      EOS       : out std_ulogic;
      PREQ      : out std_ulogic;
      CLK       : in  std_ulogic;
      GSR       : in  std_ulogic;
      GTS       : in  std_ulogic;
      KEYCLEARB : in  std_ulogic;
      PACK      : in  std_ulogic;
      USRCCLKO  : in  std_ulogic;
      USRCCLKTS : in  std_ulogic;
      USRDONEO  : in  std_ulogic;
      USRDONETS : in  std_ulogic
   );
end entity STARTUPE2;
architecture model of STARTUPE2 is
   signal mclk : std_ulogic := '0';
begin
   mclk    <= not mclk after 7.7 ns;
   CFGMCLK <= mclk;
   CFGCLK  <= '0';
   EOS     <= '0', '1' after 100 ns;
   PREQ    <= '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
entity STARTUPE3 is
   port (
      CFGCLK    : out std_ulogic;
      CFGMCLK   : out std_ulogic;
      DI        : out std_logic_vector(3 downto 0);
      EOS       : out std_ulogic;
      PREQ      : out std_ulogic;
      DO        : in  std_logic_vector(3 downto 0);
      DTS       : in  std_logic_vector(3 downto 0);
      FCSBO     : in  std_ulogic;
      FCSBTS    : in  std_ulogic;
      GSR       : in  std_ulogic;
      GTS       : in  std_ulogic;
      KEYCLEARB : in  std_ulogic;
      PACK      : in  std_ulogic;
      USRCCLKO  : in  std_ulogic;
      USRCCLKTS : in  std_ulogic;
      USRDONEO  : in  std_ulogic;
      USRDONETS : in  std_ulogic
   );
end entity STARTUPE3;
architecture model of STARTUPE3 is
   signal mclk : std_ulogic := '0';
begin
   mclk    <= not mclk after 10 ns;
   CFGMCLK <= mclk;
   CFGCLK  <= '0';
   DI      <= (others => '0');
   EOS     <= '0', '1' after 100 ns;
   PREQ    <= '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.xil_models_pkg.all;
entity GTXE2_CHANNEL is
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
end entity GTXE2_CHANNEL;
architecture model of GTXE2_CHANNEL is
   signal pll_clk  : std_ulogic;
   signal pll_lock : std_ulogic := '0';
   signal drp_rdy  : std_ulogic := '0';
   signal drp_reg  : std_logic_vector(15 downto 0) := x"0800";
   constant c_IDLE : std_logic_vector(79 downto 0) := x"5A5A5A5A5A5A5A5A5A5A";
begin
   assert (TX_DATA_WIDTH = 32 and TX_INT_DATAWIDTH = 0) or (TX_DATA_WIDTH = 64 and TX_INT_DATAWIDTH = 1)
      report "transmit width not 32 or 64 over its internal path" severity failure;
   assert (RX_DATA_WIDTH = 32 and RX_INT_DATAWIDTH = 0) or (RX_DATA_WIDTH = 64 and RX_INT_DATAWIDTH = 1)
      report "receive width not 32 or 64 over its internal path" severity failure;
   assert TXSYSCLKSEL = RXSYSCLKSEL report "directions on different PLLs" severity failure;

   -- The channel PLL locks when powered and out of reset; the quad PLL is the shared one's.
   pll_lock <= '0', '1' after c_LOCK_TIME when CPLLRESET = '0' and CPLLPD = '0' else '0';
   CPLLLOCK <= pll_lock;
   pll_clk  <= GTREFCLK0 when TXSYSCLKSEL = "00" else QPLLREFCLK;
   TXOUTCLK <= pll_clk;
   RXOUTCLK <= pll_clk;

   TXRESETDONE <= '0', '1' after c_LOCK_TIME when GTTXRESET = '0' and TXUSERRDY = '1' else '0';
   RXRESETDONE <= '0', '1' after c_LOCK_TIME when GTRXRESET = '0' and RXUSERRDY = '1' else '0';
   TXBUFSTATUS <= "00";
   RXBUFSTATUS <= "000";
   u_tx : entity work.xil_model_tx
      port map (UsrClk2 => TXUSRCLK2, Data0 => TXDATA(0), Prbs7 => TXPRBSSEL = "001", PowerDown => TXPD = "11",
                P => GTXTXP, N => GTXTXN);
   RXDATA      <= c_IDLE(c_RX_OFFSET + 63 downto c_RX_OFFSET);

   p_drp : process (DRPCLK)
   begin
      if rising_edge(DRPCLK) then
         drp_rdy <= DRPEN;
         if DRPEN = '1' and DRPWE = '1' then
            drp_reg <= DRPDI;
         end if;
      end if;
   end process p_drp;
   DRPRDY <= drp_rdy;
   DRPDO  <= drp_reg;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.xil_models_pkg.all;
entity GTHE2_CHANNEL is
   generic (
      CPLL_FBDIV         : integer := 4;
      CPLL_FBDIV_45      : integer := 5;
      CPLL_REFCLK_DIV    : integer := 1;
      RXCDR_CFG          : bit_vector(82 downto 0) := "000" & x"0002007FE1000C2200018";
      RXPI_CFG0          : bit_vector(1 downto 0) := "00";
      RXPI_CFG1          : bit_vector(1 downto 0) := "00";
      RXPI_CFG2          : bit_vector(1 downto 0) := "00";
      RXPI_CFG3          : bit_vector(1 downto 0) := "11";
      RXPI_CFG4          : bit := '1';
      RXPI_CFG5          : bit := '1';
      RXPI_CFG6          : bit_vector(2 downto 0) := "001";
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
      GTHTXN         : out std_ulogic;
      GTHTXP         : out std_ulogic;
      RXBUFSTATUS    : out std_logic_vector(2 downto 0);
      RXDATA         : out std_logic_vector(63 downto 0);
      RXOUTCLK       : out std_ulogic;
      RXPMARESETDONE : out std_ulogic;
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
      GTHRXN         : in  std_ulogic;
      GTHRXP         : in  std_ulogic;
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
end entity GTHE2_CHANNEL;
architecture model of GTHE2_CHANNEL is
   signal pll_clk  : std_ulogic;
   signal pll_lock : std_ulogic := '0';
   signal drp_rdy  : std_ulogic := '0';
   signal drp_reg  : std_logic_vector(15 downto 0) := x"0800";
   constant c_IDLE : std_logic_vector(79 downto 0) := x"5A5A5A5A5A5A5A5A5A5A";
begin
   assert (TX_DATA_WIDTH = 32 and TX_INT_DATAWIDTH = 0) or (TX_DATA_WIDTH = 64 and TX_INT_DATAWIDTH = 1)
      report "transmit width not 32 or 64 over its internal path" severity failure;
   assert (RX_DATA_WIDTH = 32 and RX_INT_DATAWIDTH = 0) or (RX_DATA_WIDTH = 64 and RX_INT_DATAWIDTH = 1)
      report "receive width not 32 or 64 over its internal path" severity failure;
   assert TXSYSCLKSEL = RXSYSCLKSEL report "directions on different PLLs" severity failure;

   -- The channel PLL locks when powered and out of reset; the quad PLL is the shared one's.
   pll_lock <= '0', '1' after c_LOCK_TIME when CPLLRESET = '0' and CPLLPD = '0' else '0';
   CPLLLOCK <= pll_lock;
   pll_clk  <= GTREFCLK0 when TXSYSCLKSEL = "00" else QPLLREFCLK;
   TXOUTCLK <= pll_clk;
   RXOUTCLK <= pll_clk;

   TXRESETDONE <= '0', '1' after c_LOCK_TIME when GTTXRESET = '0' and TXUSERRDY = '1' else '0';
   RXRESETDONE <= '0', '1' after c_LOCK_TIME when GTRXRESET = '0' and RXUSERRDY = '1' else '0';
   RXPMARESETDONE <= '0', '1' after c_LOCK_TIME when GTRXRESET = '0' else '0';
   -- The receive reset is given only with the held register bit cleared.
   assert not (GTRXRESET = '1' and drp_reg(11) = '1') report "receiver reset with the register bit set" severity failure;
   TXBUFSTATUS <= "00";
   RXBUFSTATUS <= "000";
   u_tx : entity work.xil_model_tx
      port map (UsrClk2 => TXUSRCLK2, Data0 => TXDATA(0), Prbs7 => TXPRBSSEL = "001", PowerDown => TXPD = "11",
                P => GTHTXP, N => GTHTXN);
   RXDATA      <= c_IDLE(c_RX_OFFSET + 63 downto c_RX_OFFSET);

   p_drp : process (DRPCLK)
   begin
      if rising_edge(DRPCLK) then
         drp_rdy <= DRPEN;
         if DRPEN = '1' and DRPWE = '1' then
            drp_reg <= DRPDI;
         end if;
      end if;
   end process p_drp;
   DRPRDY <= drp_rdy;
   DRPDO  <= drp_reg;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;
entity GTPE2_CHANNEL is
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
end entity GTPE2_CHANNEL;
architecture model of GTPE2_CHANNEL is
   signal drp_rdy  : std_ulogic := '0';
   signal drp_reg  : std_logic_vector(15 downto 0) := x"0800";
   constant c_IDLE : std_logic_vector(47 downto 0) := x"5A5A5A5A5A5A";
begin
   assert TX_DATA_WIDTH = 32 and RX_DATA_WIDTH = 32 report "GTP lane not 32 bits wide" severity failure;
   TXOUTCLK       <= PLL0REFCLK;
   RXOUTCLK       <= PLL0REFCLK;
   TXRESETDONE    <= '0', '1' after c_LOCK_TIME when GTTXRESET = '0' and TXUSERRDY = '1' else '0';
   RXRESETDONE    <= '0', '1' after c_LOCK_TIME when GTRXRESET = '0' and RXUSERRDY = '1' else '0';
   RXPMARESETDONE <= '0', '1' after c_LOCK_TIME when GTRXRESET = '0' else '0';
   assert not (GTRXRESET = '1' and drp_reg(11) = '1') report "receiver reset with the register bit set" severity failure;
   TXBUFSTATUS    <= "00";
   RXBUFSTATUS    <= "000";
   u_tx : entity work.xil_model_tx
      port map (UsrClk2 => TXUSRCLK2, Data0 => TXDATA(0), Prbs7 => TXPRBSSEL = "001", PowerDown => TXPD = "11",
                P => GTPTXP, N => GTPTXN);
   RXDATA         <= c_IDLE(c_RX_OFFSET + 31 downto c_RX_OFFSET);

   p_drp : process (DRPCLK)
   begin
      if rising_edge(DRPCLK) then
         drp_rdy <= DRPEN;
         if DRPEN = '1' and DRPWE = '1' then
            drp_reg <= DRPDI;
         end if;
      end if;
   end process p_drp;
   DRPRDY <= drp_rdy;
   DRPDO  <= drp_reg;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;
entity GTXE2_COMMON is
   generic (
      QPLL_CFG           : bit_vector(26 downto 0) := "000011010000000000111000001";
      QPLL_FBDIV         : bit_vector(9 downto 0) := "0000100000";
      QPLL_FBDIV_RATIO   : bit := '1';
      QPLL_REFCLK_DIV    : integer := 1;
      SIM_QPLLREFCLK_SEL : bit_vector(2 downto 0) := "001"
   );
   port (
      QPLLFBCLKLOST  : out std_ulogic;
      QPLLLOCK       : out std_ulogic;
      QPLLOUTCLK     : out std_ulogic;
      QPLLOUTREFCLK  : out std_ulogic;
      QPLLREFCLKLOST : out std_ulogic;
      BGBYPASSB      : in  std_ulogic;
      BGMONITORENB   : in  std_ulogic;
      BGPDB          : in  std_ulogic;
      BGRCALOVRD     : in  std_logic_vector(4 downto 0);
      GTREFCLK0      : in  std_ulogic;
      GTREFCLK1      : in  std_ulogic;
      QPLLLOCKDETCLK : in  std_ulogic;
      QPLLLOCKEN     : in  std_ulogic;
      QPLLPD         : in  std_ulogic;
      QPLLREFCLKSEL  : in  std_logic_vector(2 downto 0);
      QPLLRESET      : in  std_ulogic;
      RCALENB        : in  std_ulogic
   );
end entity GTXE2_COMMON;
architecture model of GTXE2_COMMON is
begin
   QPLLLOCK       <= '0', '1' after c_LOCK_TIME when QPLLRESET = '0' and QPLLPD = '0' else '0';
   QPLLOUTCLK     <= GTREFCLK0;
   QPLLOUTREFCLK  <= GTREFCLK0;
   QPLLFBCLKLOST  <= '0';
   QPLLREFCLKLOST <= '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;
entity GTHE2_COMMON is
   generic (
      QPLL_CFG           : bit_vector(26 downto 0) := "000011010000000000111000001";
      QPLL_FBDIV         : bit_vector(9 downto 0) := "0000100000";
      QPLL_FBDIV_RATIO   : bit := '1';
      QPLL_REFCLK_DIV    : integer := 1;
      SIM_QPLLREFCLK_SEL : bit_vector(2 downto 0) := "001"
   );
   port (
      QPLLFBCLKLOST  : out std_ulogic;
      QPLLLOCK       : out std_ulogic;
      QPLLOUTCLK     : out std_ulogic;
      QPLLOUTREFCLK  : out std_ulogic;
      QPLLREFCLKLOST : out std_ulogic;
      BGBYPASSB      : in  std_ulogic;
      BGMONITORENB   : in  std_ulogic;
      BGPDB          : in  std_ulogic;
      BGRCALOVRD     : in  std_logic_vector(4 downto 0);
      GTREFCLK0      : in  std_ulogic;
      GTREFCLK1      : in  std_ulogic;
      QPLLLOCKDETCLK : in  std_ulogic;
      QPLLLOCKEN     : in  std_ulogic;
      QPLLPD         : in  std_ulogic;
      QPLLREFCLKSEL  : in  std_logic_vector(2 downto 0);
      QPLLRESET      : in  std_ulogic;
      RCALENB        : in  std_ulogic
   );
end entity GTHE2_COMMON;
architecture model of GTHE2_COMMON is
begin
   QPLLLOCK       <= '0', '1' after c_LOCK_TIME when QPLLRESET = '0' and QPLLPD = '0' else '0';
   QPLLOUTCLK     <= GTREFCLK0;
   QPLLOUTREFCLK  <= GTREFCLK0;
   QPLLFBCLKLOST  <= '0';
   QPLLREFCLKLOST <= '0';
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use work.xil_models_pkg.all;
entity GTPE2_COMMON is
   generic (
      PLL0_FBDIV         : integer := 4;
      PLL0_FBDIV_45      : integer := 5;
      PLL0_REFCLK_DIV    : integer := 1;
      SIM_PLL0REFCLK_SEL : bit_vector(2 downto 0) := "001"
   );
   port (
      PLL0FBCLKLOST  : out std_ulogic;
      PLL0LOCK       : out std_ulogic;
      PLL0OUTCLK     : out std_ulogic;
      PLL0OUTREFCLK  : out std_ulogic;
      PLL0REFCLKLOST : out std_ulogic;
      BGBYPASSB      : in  std_ulogic;
      BGMONITORENB   : in  std_ulogic;
      BGPDB          : in  std_ulogic;
      BGRCALOVRD     : in  std_logic_vector(4 downto 0);
      GTREFCLK0      : in  std_ulogic;
      GTREFCLK1      : in  std_ulogic;
      PLL0LOCKDETCLK : in  std_ulogic;
      PLL0LOCKEN     : in  std_ulogic;
      PLL0PD         : in  std_ulogic;
      PLL0REFCLKSEL  : in  std_logic_vector(2 downto 0);
      PLL0RESET      : in  std_ulogic;
      PLL1PD         : in  std_ulogic;
      RCALENB        : in  std_ulogic
   );
end entity GTPE2_COMMON;
architecture model of GTPE2_COMMON is
begin
   PLL0LOCK       <= '0', '1' after c_LOCK_TIME when PLL0RESET = '0' and PLL0PD = '0' else '0';
   PLL0OUTCLK     <= GTREFCLK0;
   PLL0OUTREFCLK  <= GTREFCLK0;
   PLL0FBCLKLOST  <= '0';
   PLL0REFCLKLOST <= '0';
end architecture model;
