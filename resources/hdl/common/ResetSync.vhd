-- Reset into a clock domain: asserted at once (asynchronously), released in step with the clock
-- after two clock edges.
library ieee;
use ieee.std_logic_1164.all;

entity ResetSync is
   port (
      Clk    : in  std_logic;
      ArstIn : in  std_logic;   -- active high, any clock
      RstOut : out std_logic    -- active high, released on a rising edge of Clk
   );
end entity ResetSync;

architecture rtl of ResetSync is
   signal cdc_meta : std_logic_vector(1 downto 0) := (others => '1');
begin
   p_sync : process (Clk, ArstIn)
   begin
      if ArstIn = '1' then
         cdc_meta <= (others => '1');
      elsif rising_edge(Clk) then
         cdc_meta <= cdc_meta(0) & '0';
      end if;
   end process p_sync;
   RstOut <= cdc_meta(1);
end architecture rtl;
