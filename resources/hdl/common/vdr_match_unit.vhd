-- Match of one trigger bit against its symbol: x the bit now, y the bit one sample before.
-- Symbols: 0, 1, 2 rising (x=1, y=0), 3 falling, 4 either edge, 5 no change, 6 and 7 don't care.
-- Care is 0 for the don't-care symbols, which take no part in a term.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_match_unit is
   port (
      X      : in  std_logic;
      Y      : in  std_logic;
      Symbol : in  std_logic_vector(2 downto 0);
      Match  : out std_logic;
      Care   : out std_logic
   );
end entity vdr_match_unit;

architecture rtl of vdr_match_unit is
begin
   p_match : process (X, Y, Symbol)
   begin
      Care <= '1';
      case Symbol is
         when "000"  => Match <= not X;
         when "001"  => Match <= X;
         when "010"  => Match <= X and not Y;
         when "011"  => Match <= Y and not X;
         when "100"  => Match <= X xor Y;
         when "101"  => Match <= not (X xor Y);
         when others => Match <= '1'; Care <= '0';
      end case;
   end process p_match;
end architecture rtl;
