-- Reference-clock input of the link transceivers on UltraScale+ parts: the dedicated differential
-- buffer of the quad, its output to the transceivers (O) and its divided copy (ODIV2).

library ieee;
use ieee.std_logic_1164.all;

package gt_refclk_pkg is
   -- Family of the kept transceiver sources: 0 7-series, 1 UltraScale, 2 UltraScale+.
   constant c_GT_FAMILY : natural := 2;
end package gt_refclk_pkg;

library ieee;
use ieee.std_logic_1164.all;

entity gt_refclk is
   generic (
      -- Division of ODIV2 (1 or 2), set by the buffer's row clock selection.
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

   component IBUFDS_GTE4 is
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
   end component IBUFDS_GTE4;

   function f_hrow_sel(ratio : positive) return bit_vector is
   begin
      if ratio = 2 then
         return "01";
      end if;
      return "00";
   end function f_hrow_sel;

begin

   u_refclk : IBUFDS_GTE4
      generic map (
         REFCLK_HROW_CK_SEL => f_hrow_sel(g_REFCLK_DIV_RATIO)
      )
      port map (
         O     => RefClk,
         ODIV2 => RefClkDiv2,
         CEB   => '0',
         I     => RefClk_p,
         IB    => RefClk_n
      );

end architecture rtl;
