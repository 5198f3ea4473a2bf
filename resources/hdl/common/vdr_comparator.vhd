-- The unsigned comparator of a trigger unit. The compared bits are those of Mask; taken in bit
-- order they form the numbers x, a and b. Comparing the masked vectors as W-bit numbers gives the
-- same order as comparing those packed numbers, so no packing is needed.
-- Op: 2 x > a, 3 x < a, 4 x >= a, 5 x <= a, 6 min(a,b) <= x <= max(a,b), 7 outside that range.
-- Active is 0 when no bit is compared or Op is 0 or 1 (the comparator then takes no part).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_comparator is
   generic (
      g_WIDTH : positive := 8
   );
   port (
      X      : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Mask   : in  std_logic_vector(g_WIDTH - 1 downto 0);
      A      : in  std_logic_vector(g_WIDTH - 1 downto 0);
      B      : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Op     : in  std_logic_vector(2 downto 0);
      Active : out std_logic;
      Result : out std_logic
   );
end entity vdr_comparator;

architecture rtl of vdr_comparator is
begin

   process (X, Mask, A, B, Op)
      variable xv, av, bv, lo, hi : unsigned(g_WIDTH - 1 downto 0);
      variable r                  : boolean;
   begin
      xv := unsigned(X and Mask);
      av := unsigned(A and Mask);
      bv := unsigned(B and Mask);
      if av <= bv then
         lo := av; hi := bv;
      else
         lo := bv; hi := av;
      end if;
      case Op is
         when "010"  => r := xv > av;
         when "011"  => r := xv < av;
         when "100"  => r := xv >= av;
         when "101"  => r := xv <= av;
         when "110"  => r := xv >= lo and xv <= hi;
         when "111"  => r := xv < lo or xv > hi;
         when others => r := false;
      end case;
      if Mask /= (Mask'range => '0') and (Op(2) = '1' or Op(1) = '1') then
         Active <= '1';
      else
         Active <= '0';
      end if;
      if r then Result <= '1'; else Result <= '0'; end if;
   end process;

end architecture rtl;
