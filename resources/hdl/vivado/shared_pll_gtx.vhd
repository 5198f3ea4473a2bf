-- Quad PLL (QPLL) of a 7-series GTX quad, shared by the link's lanes when they run from it: the
-- common block with the reference clock selected by gt_pkg and the dividers of the family
-- package.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;
use work.gt_family_pkg_gtx.all;

entity shared_pll is
   port (
      RefClk     : in  std_logic;
      LockDetClk : in  std_logic;
      Reset      : in  std_logic;
      OutClk     : out std_logic;
      OutRefClk  : out std_logic;
      Lock       : out std_logic;
      RefClkLost : out std_logic
   );
end entity shared_pll;

architecture rtl of shared_pll is

   component GTXE2_COMMON is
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
   end component GTXE2_COMMON;

   -- Encoding of the feedback divider N of the QPLL.
   function f_fbdiv(n : positive) return bit_vector is
   begin
      case n is
         when 16     => return "0000100000";
         when 20     => return "0000110000";
         when 32     => return "0001100000";
         when 40     => return "0010000000";
         when 64     => return "0011100000";
         when 66     => return "0101000000";
         when 80     => return "0100100000";
         when others => return "0101110000";
      end case;
   end function f_fbdiv;

   function f_fbdiv_ratio(n : positive) return bit is
   begin
      if n = 66 then
         return '0';
      end if;
      return '1';
   end function f_fbdiv_ratio;

   function f_low(v : std_logic_vector; n : positive) return bit_vector is
      alias a : std_logic_vector(v'length - 1 downto 0) is v;
   begin
      return to_bitvector(a(n - 1 downto 0));
   end function f_low;

begin

   u_qpll : GTXE2_COMMON
      generic map (
         QPLL_CFG           => f_low(c_QPLL_CFG, 27),
         QPLL_FBDIV         => f_fbdiv(c_QPLL_FBDIV),
         QPLL_FBDIV_RATIO   => f_fbdiv_ratio(c_QPLL_FBDIV),
         QPLL_REFCLK_DIV    => c_QPLL_REFCLK_DIV,
         SIM_QPLLREFCLK_SEL => to_bitvector(c_REFCLK_SEL)
      )
      port map (
         QPLLFBCLKLOST  => open,
         QPLLLOCK       => Lock,
         QPLLOUTCLK     => OutClk,
         QPLLOUTREFCLK  => OutRefClk,
         QPLLREFCLKLOST => RefClkLost,
         BGBYPASSB      => '1',
         BGMONITORENB   => '1',
         BGPDB          => '1',
         BGRCALOVRD     => "11111",
         GTREFCLK0      => RefClk,
         GTREFCLK1      => '0',
         QPLLLOCKDETCLK => LockDetClk,
         QPLLLOCKEN     => '1',
         QPLLPD         => '0',
         QPLLREFCLKSEL  => "001",
         QPLLRESET      => Reset,
         RCALENB        => '1'
      );

end architecture rtl;
