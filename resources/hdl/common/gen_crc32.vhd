-- CRC-32 of the upstream frames (the Ethernet CRC: polynomial 0x04C11DB7 reflected, initial value
-- 0xFFFFFFFF, result complemented) over words of g_WIDTH bits taken least significant bit first,
-- i.e. each word as its bytes least significant byte first. Crc is the complemented CRC of the
-- words given since Init, valid the clock after the last word.
library ieee;
use ieee.std_logic_1164.all;

entity gen_crc32 is
   generic (
      g_WIDTH : positive := 32
   );
   port (
      Clk   : in  std_logic;
      Init  : in  std_logic;
      Valid : in  std_logic;
      Data  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Crc   : out std_logic_vector(31 downto 0)
   );
end entity gen_crc32;

architecture rtl of gen_crc32 is
   constant c_POLY : std_logic_vector(31 downto 0) := x"EDB88320";
   signal state    : std_logic_vector(31 downto 0) := (others => '1');
begin

   Crc <= not state;

   process (Clk)
      variable c : std_logic_vector(31 downto 0);
   begin
      if rising_edge(Clk) then
         if Init = '1' then
            c := (others => '1');
         else
            c := state;
         end if;
         if Valid = '1' then
            for i in 0 to g_WIDTH - 1 loop
               if (c(0) xor Data(i)) = '1' then
                  c := ('0' & c(31 downto 1)) xor c_POLY;
               else
                  c := '0' & c(31 downto 1);
               end if;
            end loop;
         end if;
         state <= c;
      end if;
   end process;

end architecture rtl;
