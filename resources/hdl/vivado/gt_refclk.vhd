-- Reference-clock input of the link transceivers on 7-series parts: the dedicated differential
-- buffer of the quad, its output to the transceivers (O) and its divided copy (ODIV2).

library ieee;
use ieee.std_logic_1164.all;

package gt_refclk_pkg is
   -- Family of the kept transceiver sources: 0 7-series, 1 UltraScale, 2 UltraScale+.
   constant c_GT_FAMILY : natural := 0;
end package gt_refclk_pkg;

library ieee;
use ieee.std_logic_1164.all;

entity gt_refclk is
   generic (
      -- Division of ODIV2 on UltraScale parts; the 7-series buffer has no setting for it.
      g_REFCLK_DIV_RATIO : positive := 1
   );
   port (
      RefClk_p   : in  std_logic;
      RefClk_n   : in  std_logic;
      RefClk     : out std_logic;
      RefClkDiv2 : out std_logic
   );
end entity gt_refclk;

architecture rtl of gt_refclk is

   component IBUFDS_GTE2 is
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
   end component IBUFDS_GTE2;

begin

   u_refclk : IBUFDS_GTE2
      port map (
         O     => RefClk,
         ODIV2 => RefClkDiv2,
         CEB   => '0',
         I     => RefClk_p,
         IB    => RefClk_n
      );

end architecture rtl;
