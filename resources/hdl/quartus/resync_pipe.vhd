-- Level signals of another clock domain (status of the transceivers and their reset controller)
-- into Clk: g_STAGES synchroniser stages per bit, the first of them named cdc_meta(0) for the
-- timing exceptions. Only levels that change rarely may cross here.
library ieee;
use ieee.std_logic_1164.all;

entity resync_pipe is
   generic (
      g_WIDTH  : positive := 1;
      g_STAGES : positive range 2 to 8 := 3
   );
   port (
      Clk  : in  std_logic;
      Din  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Dout : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity resync_pipe;

architecture rtl of resync_pipe is
   type t_stages is array (0 to g_STAGES - 1) of std_logic_vector(g_WIDTH - 1 downto 0);
   signal cdc_meta : t_stages := (others => (others => '0'));
   attribute ASYNC_REG : string;
   attribute ASYNC_REG of cdc_meta : signal is "TRUE";
begin
   p_sync : process (Clk)
   begin
      if rising_edge(Clk) then
         cdc_meta(0) <= Din;
         for s in 1 to g_STAGES - 1 loop
            cdc_meta(s) <= cdc_meta(s - 1);
         end loop;
      end if;
   end process p_sync;
   Dout <= cdc_meta(g_STAGES - 1);
end architecture rtl;
