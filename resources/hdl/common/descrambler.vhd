-- Descrambler matching scrambler.vhd: out = in xor s(38) xor s(57), the register fed with the
-- received bits, so it is in step after 58 bits whatever it held before.
library ieee;
use ieee.std_logic_1164.all;

entity descrambler is
   generic (
      g_WIDTH  : positive := 32;
      g_ENABLE : boolean  := true
   );
   port (
      Clk   : in  std_logic;
      Valid : in  std_logic;
      Din   : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Dout  : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity descrambler;

architecture rtl of descrambler is
begin

   i_lfsr : entity work.scrambler
      generic map (g_WIDTH => g_WIDTH, g_ENABLE => g_ENABLE, g_DESCRAMBLE => true)
      port map (Clk => Clk, Valid => Valid, Din => Din, Dout => Dout);

end architecture rtl;
