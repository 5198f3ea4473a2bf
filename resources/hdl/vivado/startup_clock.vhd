-- Start-up clock of 7-series parts: the configuration logic's own oscillator (CFGMCLK, about
-- 65 MHz), which runs from the end of configuration whatever the reference clock does. The
-- transceivers' reset logic waits on it for the settling time the transceivers need after
-- configuration before it touches them; Ready rises g_WAIT_CYCLES clocks after start-up.

library ieee;
use ieee.std_logic_1164.all;

entity startup_clock is
   generic (
      g_WAIT_CYCLES : positive := 64
   );
   port (
      Clk   : out std_logic;
      Ready : out std_logic
   );
end entity startup_clock;

architecture rtl of startup_clock is

   component STARTUPE2 is
      port (
         CFGCLK    : out std_ulogic;
         CFGMCLK   : out std_ulogic;
         EOS       : out std_ulogic;
         PREQ      : out std_ulogic;
         CLK       : in  std_ulogic;
         GSR       : in  std_ulogic;
         GTS       : in  std_ulogic;
         KEYCLEARB : in  std_ulogic;
         PACK      : in  std_ulogic;
         USRCCLKO  : in  std_ulogic;
         USRCCLKTS : in  std_ulogic;
         USRDONEO  : in  std_ulogic;
         USRDONETS : in  std_ulogic
      );
   end component STARTUPE2;

   component BUFG is
      port (
         O : out std_ulogic;
         I : in  std_ulogic
      );
   end component BUFG;

   signal cfg_mclk : std_logic;
   signal clk_i    : std_logic;
   signal eos      : std_logic;
   signal eos_sync : std_logic_vector(1 downto 0) := (others => '0');
   signal wait_cnt : natural range 0 to g_WAIT_CYCLES - 1 := 0;
   signal ready_i  : std_logic := '0';

begin

   u_startup : STARTUPE2
      port map (
         CFGCLK    => open,
         CFGMCLK   => cfg_mclk,
         EOS       => eos,
         PREQ      => open,
         CLK       => '0',
         GSR       => '0',
         GTS       => '0',
         KEYCLEARB => '1',
         PACK      => '0',
         USRCCLKO  => '0',
         USRCCLKTS => '1',
         USRDONEO  => '1',
         USRDONETS => '1'
      );

   u_buf : BUFG
      port map (
         O => clk_i,
         I => cfg_mclk
      );

   p_wait : process (clk_i)
   begin
      if rising_edge(clk_i) then
         eos_sync <= eos_sync(0) & eos;
         if eos_sync(1) = '0' then
            wait_cnt <= 0;
            ready_i  <= '0';
         elsif ready_i = '0' then
            if wait_cnt = g_WAIT_CYCLES - 1 then
               ready_i <= '1';
            else
               wait_cnt <= wait_cnt + 1;
            end if;
         end if;
      end if;
   end process p_wait;

   Clk   <= clk_i;
   Ready <= ready_i;

end architecture rtl;
