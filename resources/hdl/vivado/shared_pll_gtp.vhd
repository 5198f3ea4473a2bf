-- PLL of a 7-series GTP quad (PLL0), which the link's lanes always run from: the GTP channels
-- have no PLL of their own. Reference clock selected by gt_pkg, dividers of the family package.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;
use work.gt_family_pkg_gtp.all;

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

   component GTPE2_COMMON is
      generic (
         PLL0_FBDIV       : integer := 4;
         PLL0_FBDIV_45    : integer := 5;
         PLL0_REFCLK_DIV  : integer := 1;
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
   end component GTPE2_COMMON;

begin

   u_pll : GTPE2_COMMON
      generic map (
         PLL0_FBDIV         => c_PLL_FBDIV,
         PLL0_FBDIV_45      => c_PLL_FBDIV_45,
         PLL0_REFCLK_DIV    => c_PLL_REFCLK_DIV,
         SIM_PLL0REFCLK_SEL => to_bitvector(c_REFCLK_SEL)
      )
      port map (
         PLL0FBCLKLOST  => open,
         PLL0LOCK       => Lock,
         PLL0OUTCLK     => OutClk,
         PLL0OUTREFCLK  => OutRefClk,
         PLL0REFCLKLOST => RefClkLost,
         BGBYPASSB      => '1',
         BGMONITORENB   => '1',
         BGPDB          => '1',
         BGRCALOVRD     => "11111",
         GTREFCLK0      => RefClk,
         GTREFCLK1      => '0',
         PLL0LOCKDETCLK => LockDetClk,
         PLL0LOCKEN     => '1',
         PLL0PD         => '0',
         PLL0REFCLKSEL  => "001",
         PLL0RESET      => Reset,
         PLL1PD         => '1',
         RCALENB        => '1'
      );

end architecture rtl;
