-- Tick generator: Tick is high for one clock every g_PERIOD clocks.
library ieee;
use ieee.std_logic_1164.all;

entity TimeBase is
   generic (
      g_PERIOD : positive := 1000
   );
   port (
      Clk  : in  std_logic;
      Rst  : in  std_logic;
      Tick : out std_logic
   );
end entity TimeBase;

architecture rtl of TimeBase is
   signal count : natural range 0 to g_PERIOD - 1 := 0;
begin
   p_count : process (Clk)
   begin
      if rising_edge(Clk) then
         Tick <= '0';
         if Rst = '1' then
            count <= 0;
         elsif count = g_PERIOD - 1 then
            count <= 0;
            Tick  <= '1';
         else
            count <= count + 1;
         end if;
      end if;
   end process p_count;
end architecture rtl;
