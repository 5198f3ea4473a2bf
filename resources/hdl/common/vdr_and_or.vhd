-- AND and OR of the enabled bits of a vector: AndOut is 1 when every enabled bit is 1 (also when
-- none is enabled), OrOut when at least one enabled bit is 1.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_and_or is
   generic (
      g_WIDTH : positive := 8
   );
   port (
      Din    : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Enable : in  std_logic_vector(g_WIDTH - 1 downto 0);
      AndOut : out std_logic;
      OrOut  : out std_logic
   );
end entity vdr_and_or;

architecture rtl of vdr_and_or is
begin
   p_reduce : process (Din, Enable)
      variable a, o : std_logic;
   begin
      a := '1';
      o := '0';
      for i in Din'range loop
         if Enable(i) = '1' then
            a := a and Din(i);
            o := o or Din(i);
         end if;
      end loop;
      AndOut <= a;
      OrOut  <= o;
   end process p_reduce;
end architecture rtl;
