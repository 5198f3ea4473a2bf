-- Clock meter of a capture unit's sampling clock, for the SlowClk status bit. The meter sends a
-- request toggle into the measured clock's domain, which echoes it back through two-stage
-- synchronisers each way; the echo needs three edges of the measured clock. Every g_WINDOW register
-- clocks the meter looks: a request echoed means the clock ran (Slow cleared, the next request
-- goes out); a request still outstanding means it stopped or gives fewer than three edges per
-- window (Slow set). While Slow is set, a late echo sends one new request at once, so a window
-- counts as running only when a request went out and came back within it. Slow is set until the
-- first window that sees an echo. The handshake does not alias: a clock at any multiple of the
-- register clock is seen running.
library ieee;
use ieee.std_logic_1164.all;

entity freq_meter is
   generic (
      g_WINDOW : positive := 100000   -- register clocks per window (1 ms at 100 MHz)
   );
   port (
      Clk     : in  std_logic;   -- register clock
      MeasClk : in  std_logic;   -- the measured clock
      Slow    : out std_logic
   );
end entity freq_meter;

architecture rtl of freq_meter is

   signal req      : std_logic := '1';   -- the first request is out from the start
   signal ack_s    : std_logic_vector(1 downto 0) := (others => '0');
   signal req_m    : std_logic_vector(1 downto 0) := (others => '0');
   signal echo     : std_logic := '0';
   signal count    : natural range 0 to g_WINDOW - 1 := 0;
   signal slow_i   : std_logic := '1';
   signal fresh    : std_logic := '0';   -- a request went out within this window

   attribute ASYNC_REG : string;
   attribute ASYNC_REG of ack_s, req_m : signal is "TRUE";

begin

   Slow <= slow_i;

   p_meas : process (MeasClk)
   begin
      if rising_edge(MeasClk) then
         req_m <= req_m(0) & req;
         echo  <= req_m(1);
      end if;
   end process p_meas;

   p_window : process (Clk)
   begin
      if rising_edge(Clk) then
         ack_s <= ack_s(0) & echo;
         if count = g_WINDOW - 1 then
            count <= 0;
            fresh <= '0';
            if ack_s(1) = req then
               slow_i <= '0';
               req    <= not req;
            else
               slow_i <= '1';
            end if;
         else
            count <= count + 1;
            if slow_i = '1' and ack_s(1) = req and fresh = '0' then
               req   <= not req;
               fresh <= '1';
            end if;
         end if;
      end if;
   end process p_window;

end architecture rtl;
