-- Two-stage synchroniser of a vector into the clock Clk. Each bit is synchronised on its own, so
-- only quasi-static vectors or single toggles may cross here; the first stage (cdc_meta(0)) is the
-- one the timing exceptions leave untimed.
library ieee;
use ieee.std_logic_1164.all;

entity cdc is
   generic (
      g_WIDTH : positive := 1;
      g_INIT  : std_logic := '0'
   );
   port (
      Clk  : in  std_logic;
      Din  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Dout : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity cdc;

architecture rtl of cdc is
   type t_stages is array (0 to 1) of std_logic_vector(g_WIDTH - 1 downto 0);
   signal cdc_meta : t_stages := (others => (others => g_INIT));
   attribute ASYNC_REG : string;
   attribute ASYNC_REG of cdc_meta : signal is "TRUE";
begin
   p_sync : process (Clk)
   begin
      if rising_edge(Clk) then
         cdc_meta(0) <= Din;
         cdc_meta(1) <= cdc_meta(0);
      end if;
   end process p_sync;
   Dout <= cdc_meta(1);
end architecture rtl;
