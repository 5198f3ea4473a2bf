-- Receive side of the downstream transceiver: the parallel data taken into a register of the
-- receive clock, and RxReady, set once the reset controller reports the receiver ready and the
-- channel locked to the data, both seen for g_HOLD clocks in a row (the lock indicator flickers
-- while the clock recovery settles).
library ieee;
use ieee.std_logic_1164.all;

entity xcvr_rx_align is
   generic (
      g_WIDTH : positive := 32;
      g_HOLD  : positive := 64
   );
   port (
      RxClk     : in  std_logic;
      RxReadyIn : in  std_logic;   -- reset controller, any clock
      Locked    : in  std_logic;   -- channel locked to data, any clock
      Din       : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Dout      : out std_logic_vector(g_WIDTH - 1 downto 0);
      RxReady   : out std_logic
   );
end entity xcvr_rx_align;

architecture rtl of xcvr_rx_align is
   signal status : std_logic_vector(1 downto 0);
   signal held   : natural range 0 to g_HOLD := 0;
begin
   u_sync : entity work.resync_pipe
      generic map (g_WIDTH => 2, g_STAGES => 3)
      port map (Clk => RxClk, Din(0) => RxReadyIn, Din(1) => Locked, Dout => status);

   p_rx : process (RxClk)
   begin
      if rising_edge(RxClk) then
         Dout <= Din;
         if status /= "11" then
            held <= 0;
         elsif held < g_HOLD then
            held <= held + 1;
         end if;
      end if;
   end process p_rx;

   RxReady <= '1' when held = g_HOLD else '0';
end architecture rtl;
