-- User clocks of the UltraScale and UltraScale+ link transceivers, made from a transceiver's
-- output clock with the transceiver clock buffers: UsrClk at the output clock's rate and UsrClk2,
-- the clock of the words, g_DIV_RATIO times slower. Both buffers are cleared together, so their
-- edges stay aligned; with g_GATED they stay stopped while CLR is set. OW, the clock in which the
-- core writes its words, is UsrClk2.

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity user_clock is
   generic (
      g_DIV_RATIO : positive range 1 to 2 := 1;
      g_GATED     : natural range 0 to 1 := 0;
      -- Period of the output clock in ns.
      g_PERIOD    : real := 6.4
   );
   port (
      I      : in  std_logic;
      CLR    : in  std_logic;
      O      : out std_logic;
      O2     : out std_logic;
      OW     : out std_logic;
      Locked : out std_logic
   );
end entity user_clock;

architecture rtl of user_clock is

   component BUFG_GT is
      port (
         O       : out std_ulogic;
         CE      : in  std_ulogic;
         CEMASK  : in  std_ulogic;
         CLR     : in  std_ulogic;
         CLRMASK : in  std_ulogic;
         DIV     : in  std_logic_vector(2 downto 0);
         I       : in  std_ulogic
      );
   end component BUFG_GT;

   constant c_DIV2 : std_logic_vector(2 downto 0) := std_logic_vector(to_unsigned(g_DIV_RATIO - 1, 3));

   signal clr_sync : std_logic_vector(1 downto 0) := (others => '1');
   signal ce       : std_logic;
   signal clk2     : std_logic;

begin

   -- The clear leaves on an edge of the output clock itself.
   p_clr : process (I, CLR)
   begin
      if CLR = '1' then
         clr_sync <= (others => '1');
      elsif rising_edge(I) then
         clr_sync <= clr_sync(0) & '0';
      end if;
   end process p_clr;

   ce <= not clr_sync(1) when g_GATED = 1 else '1';

   u_usrclk : BUFG_GT
      port map (
         O       => O,
         CE      => ce,
         CEMASK  => '0',
         CLR     => clr_sync(1),
         CLRMASK => '0',
         DIV     => "000",
         I       => I
      );

   u_usrclk2 : BUFG_GT
      port map (
         O       => clk2,
         CE      => ce,
         CEMASK  => '0',
         CLR     => clr_sync(1),
         CLRMASK => '0',
         DIV     => c_DIV2,
         I       => I
      );

   O2     <= clk2;
   OW     <= clk2;
   Locked <= not clr_sync(1);

end architecture rtl;
