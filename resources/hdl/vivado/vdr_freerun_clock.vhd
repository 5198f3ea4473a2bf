-- Free-running clock of the debug core: the reference clock (fabric copy) divided by g_DIV_RATIO
-- in the fabric and put on a global clock buffer. It clocks the register interface and the
-- transceivers' reset logic, so it must run before the transceivers do.

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_freerun_clock is
   generic (
      g_DIV_RATIO : positive := 1
   );
   port (
      I   : in  std_logic;
      CLR : in  std_logic;
      O   : out std_logic
   );
end entity vdr_freerun_clock;

architecture rtl of vdr_freerun_clock is

   component BUFG is
      port (
         O : out std_ulogic;
         I : in  std_ulogic
      );
   end component BUFG;

   signal div_clk : std_logic := '0';

begin

   g_bypass : if g_DIV_RATIO = 1 generate
      div_clk <= I;
   end generate g_bypass;

   -- High for the first half of every g_DIV_RATIO input clocks (the longer half for odd ratios).
   g_div : if g_DIV_RATIO > 1 generate
      signal cnt : unsigned(7 downto 0) := (others => '0');
   begin
      p_div : process (I, CLR)
      begin
         if CLR = '1' then
            cnt     <= (others => '0');
            div_clk <= '0';
         elsif rising_edge(I) then
            if cnt = g_DIV_RATIO - 1 then
               cnt <= (others => '0');
            else
               cnt <= cnt + 1;
            end if;
            if cnt < (g_DIV_RATIO + 1) / 2 then
               div_clk <= '1';
            else
               div_clk <= '0';
            end if;
         end if;
      end process p_div;
   end generate g_div;

   u_buf : BUFG
      port map (
         O => O,
         I => div_clk
      );

end architecture rtl;
