-- Clock-meter bench: a register clock of 10 ns, windows of g_WINDOW clocks, and a measured clock
-- of g_PERIOD_PS picoseconds that runs, stops for g_STOP windows and runs again. Slow must be 0 from the second
-- window of a run to the end of the run's first window after the stop, 1 from the second window
-- of the stop on, and 0 again from the second window after the clock came back. With g_TOO_SLOW
-- the clock gives fewer than three edges per window: Slow must stay 1 throughout.
library ieee;
use ieee.std_logic_1164.all;

entity tb_freq_meter is
   generic (
      g_PERIOD_PS : positive := 7000;
      g_WINDOW : positive := 40;
      g_STOP   : positive := 5;
      g_TOO_SLOW : boolean := false
   );
end entity tb_freq_meter;

architecture bench of tb_freq_meter is
   constant c_CLK    : time := 10 ns;
   constant c_WINDOW : time := g_WINDOW * c_CLK;
   constant c_PERIOD : time := g_PERIOD_PS * 1 ps;
   signal clk, meas  : std_logic := '0';
   signal running    : boolean := true;
   signal finished   : boolean := false;
   signal slow       : std_logic;
begin

   clk  <= not clk after c_CLK / 2 when not finished else '0';
   meas <= not meas after c_PERIOD / 2 when running and not finished else meas;

   i_meter : entity work.freq_meter
      generic map (g_WINDOW => g_WINDOW)
      port map (Clk => clk, MeasClk => meas, Slow => slow);

   p_check : process
      procedure expect(value : std_logic; windows : natural; what : string) is
      begin
         for i in 1 to windows * g_WINDOW loop
            wait until rising_edge(clk);
            assert slow = value report what & " at " & time'image(now) severity failure;
         end loop;
      end procedure expect;
   begin
      if g_TOO_SLOW then
         expect('1', 12, "too slow a clock seen running");
         report "PASS" severity note;
         finished <= true;
         wait;
      end if;
      wait for 2 * c_WINDOW;
      expect('0', 6, "running clock seen as slow");
      running <= false;
      wait for 2 * c_WINDOW;
      expect('1', g_STOP - 2, "stopped clock not seen");
      running <= true;
      wait for 2 * c_WINDOW;
      expect('0', 4, "restarted clock still seen as slow");
      report "PASS" severity note;
      finished <= true;
      wait;
   end process p_check;

end architecture bench;
