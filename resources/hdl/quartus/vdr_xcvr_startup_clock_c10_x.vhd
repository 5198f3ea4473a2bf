-- Start-up clock of the Cyclone 10 GX transceivers: the reference clock divided down to at most 249 MHz,
-- which clocks the transceiver reset controller and the core until the link clocks run.

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_startup_clock is
   port (
      RefClk : in  std_logic;
      Reset  : in  std_logic;
      Clk    : out std_logic
   );
end entity vdr_xcvr_startup_clock;

architecture rtl of vdr_xcvr_startup_clock is

   constant c_RATIO : positive := <ClkDivRatio>;

   signal count   : natural range 0 to c_RATIO - 1 := 0;
   signal divided : std_logic := '0';

begin

   g_direct : if c_RATIO = 1 generate
      Clk <= RefClk;
   end generate g_direct;

   g_divided : if c_RATIO > 1 generate
      -- High for the first half of every c_RATIO reference-clock periods.
      p_div : process (RefClk, Reset)
      begin
         if Reset = '1' then
            count   <= 0;
            divided <= '0';
         elsif rising_edge(RefClk) then
            if count = c_RATIO - 1 then
               count <= 0;
            else
               count <= count + 1;
            end if;
            if count < c_RATIO / 2 then
               divided <= '1';
            else
               divided <= '0';
            end if;
         end if;
      end process p_div;

      Clk <= divided;
   end generate g_divided;

end architecture rtl;
