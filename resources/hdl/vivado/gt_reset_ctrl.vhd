-- Reset sequence of one direction of the 7-series link transceivers, in the free-running clock:
-- once Start is set (start-up wait over, no reset asked for), the PLL that clocks the channels is
-- reset and must lock, then the channels are reset, the user clocks must be running and
-- UserRdy is given; Done follows when every channel reports its reset done. A step that does not
-- complete within g_TIMEOUT_CYCLES clocks, or a PLL that loses its lock, starts it again.
-- PllLock, UsrClkLocked and ResetDone may come from other clock domains.

library ieee;
use ieee.std_logic_1164.all;

entity gt_reset_ctrl is
   generic (
      g_NB_CHANNELS    : positive := 1;
      g_RESET_CYCLES   : positive := 16;
      g_TIMEOUT_CYCLES : positive := 262144
   );
   port (
      Clk          : in  std_logic;
      Start        : in  std_logic;
      PllLock      : in  std_logic;
      UsrClkLocked : in  std_logic;
      ResetDone    : in  std_logic_vector(g_NB_CHANNELS - 1 downto 0);
      PllReset     : out std_logic;
      GtReset      : out std_logic;
      UsrClkReset  : out std_logic;
      UserRdy      : out std_logic;
      Done         : out std_logic
   );
end entity gt_reset_ctrl;

architecture rtl of gt_reset_ctrl is

   type t_state is (s_idle, s_pll_reset, s_wait_lock, s_gt_reset, s_wait_usrclk, s_wait_done, s_done);

   component resync_pipe is
      generic (
         g_WIDTH  : positive := 1;
         g_STAGES : positive := 2
      );
      port (
         Clk  : in  std_logic;
         DIn  : in  std_logic_vector(g_WIDTH - 1 downto 0);
         DOut : out std_logic_vector(g_WIDTH - 1 downto 0)
      );
   end component resync_pipe;

   constant c_ALL_DONE : std_logic_vector(g_NB_CHANNELS - 1 downto 0) := (others => '1');

   signal state    : t_state := s_idle;
   signal cnt      : natural range 0 to g_TIMEOUT_CYCLES := 0;
   signal async_in : std_logic_vector(g_NB_CHANNELS + 1 downto 0);
   signal sync_in  : std_logic_vector(g_NB_CHANNELS + 1 downto 0);
   signal lock     : std_logic;
   signal clk_lock : std_logic;
   signal done_all : std_logic;

begin

   async_in <= ResetDone & UsrClkLocked & PllLock;

   u_sync : resync_pipe
      generic map (
         g_WIDTH  => g_NB_CHANNELS + 2,
         g_STAGES => 2
      )
      port map (
         Clk  => Clk,
         DIn  => async_in,
         DOut => sync_in
      );

   lock     <= sync_in(0);
   clk_lock <= sync_in(1);
   done_all <= '1' when sync_in(g_NB_CHANNELS + 1 downto 2) = c_ALL_DONE else '0';

   p_seq : process (Clk)
   begin
      if rising_edge(Clk) then
         cnt <= cnt + 1;
         case state is
            when s_idle =>
               cnt <= 0;
               if Start = '1' then
                  state <= s_pll_reset;
               end if;
            when s_pll_reset =>
               if cnt = g_RESET_CYCLES - 1 then
                  cnt   <= 0;
                  state <= s_wait_lock;
               end if;
            when s_wait_lock =>
               if lock = '1' then
                  cnt   <= 0;
                  state <= s_gt_reset;
               end if;
            when s_gt_reset =>
               if cnt = g_RESET_CYCLES - 1 then
                  cnt   <= 0;
                  state <= s_wait_usrclk;
               end if;
            when s_wait_usrclk =>
               if clk_lock = '1' then
                  cnt   <= 0;
                  state <= s_wait_done;
               end if;
            when s_wait_done =>
               if done_all = '1' then
                  state <= s_done;
               end if;
            when s_done =>
               cnt <= 0;
         end case;
         if state /= s_idle and state /= s_pll_reset and state /= s_done and cnt = g_TIMEOUT_CYCLES - 1 then
            cnt   <= 0;
            state <= s_pll_reset;
         end if;
         if (state = s_gt_reset or state = s_wait_usrclk or state = s_wait_done or state = s_done) and lock = '0' then
            cnt   <= 0;
            state <= s_pll_reset;
         end if;
         if Start = '0' then
            state <= s_idle;
         end if;
      end if;
   end process p_seq;

   PllReset    <= '1' when state = s_idle or state = s_pll_reset else '0';
   GtReset     <= '1' when state = s_idle or state = s_pll_reset or state = s_wait_lock or state = s_gt_reset else '0';
   UsrClkReset <= '1' when state = s_idle or state = s_pll_reset or state = s_wait_lock else '0';
   UserRdy     <= '1' when state = s_wait_done or state = s_done else '0';
   Done        <= '1' when state = s_done else '0';

end architecture rtl;
