-- Active-low resets into the clock Clk: each asserted at once (asynchronously) and released in step
-- with the clock after g_STAGES edges.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_sync_reset is
   generic (
      g_NB_RESETS : positive := 1;
      g_STAGES    : positive := 3
   );
   port (
      Clk   : in  std_logic;
      ArstN : in  std_logic_vector(g_NB_RESETS - 1 downto 0);
      RstN  : out std_logic_vector(g_NB_RESETS - 1 downto 0)
   );
end entity vdr_sync_reset;

architecture rtl of vdr_sync_reset is
begin
   g_rst : for i in 0 to g_NB_RESETS - 1 generate
      signal cdc_meta : std_logic_vector(g_STAGES - 1 downto 0) := (others => '0');
   begin
      p_sync : process (Clk, ArstN(i))
      begin
         if ArstN(i) = '0' then
            cdc_meta <= (others => '0');
         elsif rising_edge(Clk) then
            cdc_meta <= cdc_meta(g_STAGES - 2 downto 0) & '1';
         end if;
      end process p_sync;
      RstN(i) <= cdc_meta(g_STAGES - 1);
   end generate g_rst;
end architecture rtl;
