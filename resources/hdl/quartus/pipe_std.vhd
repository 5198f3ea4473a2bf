-- g_STAGES register stages of a vector in one clock domain (0 stages: a wire), for timing on long
-- routes between the core and the transceivers.
library ieee;
use ieee.std_logic_1164.all;

entity pipe_std is
   generic (
      g_WIDTH  : positive := 32;
      g_STAGES : natural  := 1
   );
   port (
      Clk  : in  std_logic;
      Din  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Dout : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity pipe_std;

architecture rtl of pipe_std is
   type t_pipe is array (0 to g_STAGES) of std_logic_vector(g_WIDTH - 1 downto 0);
   signal pipe : t_pipe;
begin
   pipe(0) <= Din;
   g_stage : for s in 1 to g_STAGES generate
      p_stage : process (Clk)
      begin
         if rising_edge(Clk) then
            pipe(s) <= pipe(s - 1);
         end if;
      end process p_stage;
   end generate g_stage;
   Dout <= pipe(g_STAGES);
end architecture rtl;
