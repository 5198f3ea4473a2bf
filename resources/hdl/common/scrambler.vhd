-- Self-synchronising scrambler x^58 + x^39 + 1 of one upstream lane, bit by bit from the least
-- significant bit of each word: out = in xor s(38) xor s(57), the register fed with out. With
-- g_DESCRAMBLE the register is fed with the input instead: the descrambler, in step after 58 bits
-- whatever it held before. With g_ENABLE false the words pass unchanged.
library ieee;
use ieee.std_logic_1164.all;

entity scrambler is
   generic (
      g_WIDTH      : positive := 32;
      g_ENABLE     : boolean  := true;
      g_DESCRAMBLE : boolean  := false
   );
   port (
      Clk   : in  std_logic;
      Valid : in  std_logic;
      Din   : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Dout  : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity scrambler;

architecture rtl of scrambler is
   signal state : std_logic_vector(57 downto 0) := (others => '0');
begin

   process (Clk)
      variable s : std_logic_vector(57 downto 0);
      variable o : std_logic_vector(g_WIDTH - 1 downto 0);
   begin
      if rising_edge(Clk) then
         if Valid = '1' then
            if g_ENABLE then
               s := state;
               for i in 0 to g_WIDTH - 1 loop
                  o(i) := Din(i) xor s(38) xor s(57);
                  if g_DESCRAMBLE then
                     s := s(56 downto 0) & Din(i);
                  else
                     s := s(56 downto 0) & o(i);
                  end if;
               end loop;
               state <= s;
               Dout  <= o;
            else
               Dout <= Din;
            end if;
         end if;
      end if;
   end process;

end architecture rtl;
