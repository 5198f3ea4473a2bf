-- Synchroniser of independent bits into Clk: g_STAGES registers (at least two), the first of
-- which may go metastable; the placer keeps the stages together (ASYNC_REG). Use it only for
-- bits that need not arrive together (levels, or Gray-coded counters).

library ieee;
use ieee.std_logic_1164.all;

entity resync_pipe is
   generic (
      g_WIDTH  : positive := 1;
      g_STAGES : positive := 2
   );
   port (
      Clk  : in  std_logic;
      DIn  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      DOut : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity resync_pipe;

architecture rtl of resync_pipe is

   type t_stages is array (natural range <>) of std_logic_vector(g_WIDTH - 1 downto 0);

   signal cdc_meta : t_stages(0 to 0) := (others => (others => '0'));
   signal stages   : t_stages(1 to g_STAGES - 1 + 1 / g_STAGES) := (others => (others => '0'));

   attribute ASYNC_REG : string;
   attribute ASYNC_REG of cdc_meta : signal is "TRUE";
   attribute ASYNC_REG of stages   : signal is "TRUE";

begin

   p_sync : process (Clk)
   begin
      if rising_edge(Clk) then
         cdc_meta(0) <= DIn;
         stages(stages'low) <= cdc_meta(0);
         for s in stages'low + 1 to stages'high loop
            stages(s) <= stages(s - 1);
         end loop;
      end if;
   end process p_sync;

   DOut <= stages(stages'high);

end architecture rtl;
