-- Reset of a PLL shared by the link's lanes: after start-up (Start) the PLL is held in reset for
-- g_RESET_CYCLES clocks, then released; Lock must follow within g_LOCK_CYCLES clocks, else the
-- reset is given again. Ready follows the PLL's lock once it came; a lost lock resets it again.

library ieee;
use ieee.std_logic_1164.all;

entity shared_pll_reset_ctrl is
   generic (
      g_RESET_CYCLES : positive := 16;
      g_LOCK_CYCLES  : positive := 65536
   );
   port (
      Clk      : in  std_logic;
      Start    : in  std_logic;
      Lock     : in  std_logic;
      PllReset : out std_logic;
      Ready    : out std_logic
   );
end entity shared_pll_reset_ctrl;

architecture rtl of shared_pll_reset_ctrl is

   type t_state is (s_wait_start, s_reset, s_wait_lock, s_locked);

   signal state     : t_state := s_wait_start;
   signal cnt       : natural range 0 to g_LOCK_CYCLES := 0;
   signal lock_sync : std_logic_vector(1 downto 0) := (others => '0');

begin

   p_ctrl : process (Clk)
   begin
      if rising_edge(Clk) then
         lock_sync <= lock_sync(0) & Lock;
         case state is
            when s_wait_start =>
               cnt <= 0;
               if Start = '1' then
                  state <= s_reset;
               end if;
            when s_reset =>
               if cnt = g_RESET_CYCLES - 1 then
                  cnt   <= 0;
                  state <= s_wait_lock;
               else
                  cnt <= cnt + 1;
               end if;
            when s_wait_lock =>
               if lock_sync(1) = '1' then
                  state <= s_locked;
               elsif cnt = g_LOCK_CYCLES - 1 then
                  cnt   <= 0;
                  state <= s_reset;
               else
                  cnt <= cnt + 1;
               end if;
            when s_locked =>
               cnt <= 0;
               if lock_sync(1) = '0' then
                  state <= s_reset;
               end if;
         end case;
         if Start = '0' then
            state <= s_wait_start;
         end if;
      end if;
   end process p_ctrl;

   PllReset <= '1' when state = s_reset or state = s_wait_start else '0';
   Ready    <= '1' when state = s_locked else '0';

end architecture rtl;
