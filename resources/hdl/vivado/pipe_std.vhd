-- Pipeline of g_STAGES registers (none: DOut follows DIn) for g_WIDTH bits in one clock domain,
-- with an optional synchronous reset to zero.

library ieee;
use ieee.std_logic_1164.all;

entity pipe_std is
   generic (
      g_WIDTH  : positive := 1;
      g_STAGES : natural := 1
   );
   port (
      Clk  : in  std_logic;
      Rst  : in  std_logic := '0';
      DIn  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      DOut : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity pipe_std;

architecture rtl of pipe_std is

   type t_stages is array (0 to g_STAGES) of std_logic_vector(g_WIDTH - 1 downto 0);

   signal stages : t_stages := (others => (others => '0'));

begin

   stages(0) <= DIn;

   g_stage : for s in 1 to g_STAGES generate
      p_reg : process (Clk)
      begin
         if rising_edge(Clk) then
            if Rst = '1' then
               stages(s) <= (others => '0');
            else
               stages(s) <= stages(s - 1);
            end if;
         end if;
      end process p_reg;
   end generate g_stage;

   DOut <= stages(g_STAGES);

end architecture rtl;
