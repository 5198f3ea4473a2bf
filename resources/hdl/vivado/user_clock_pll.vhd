-- User clocks of the 7-series link transceivers, made from a transceiver's output clock: UsrClk
-- (the transceiver's TXUSRCLK/RXUSRCLK) and UsrClk2, the clock of the words, g_DIV_RATIO times
-- slower (2 when the transceiver has a 64-bit word over a 32-bit internal path). Ratio 1 takes
-- the output clock through one global buffer; ratio 2 through an MMCM. With g_GATED the user
-- clocks stay stopped until the MMCM has locked (the parts whose transceivers need clean user
-- clocks from their first edge).

library ieee;
use ieee.std_logic_1164.all;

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

   component BUFG is
      port (
         O : out std_ulogic;
         I : in  std_ulogic
      );
   end component BUFG;

   component BUFGCE is
      port (
         O  : out std_ulogic;
         CE : in  std_ulogic;
         I  : in  std_ulogic
      );
   end component BUFGCE;

   component MMCME2_BASE is
      generic (
         BANDWIDTH        : string := "OPTIMIZED";
         CLKFBOUT_MULT_F  : real := 5.0;
         CLKIN1_PERIOD    : real := 0.0;
         CLKOUT0_DIVIDE_F : real := 1.0;
         CLKOUT1_DIVIDE   : integer := 1;
         DIVCLK_DIVIDE    : integer := 1
      );
      port (
         CLKFBOUT  : out std_ulogic;
         CLKOUT0   : out std_ulogic;
         CLKOUT1   : out std_ulogic;
         LOCKED    : out std_ulogic;
         CLKFBIN   : in  std_ulogic;
         CLKIN1    : in  std_ulogic;
         PWRDWN    : in  std_ulogic;
         RST       : in  std_ulogic
      );
   end component MMCME2_BASE;

   -- Multiplier that puts the MMCM's VCO between 600 and 1200 MHz.
   function f_mult(period : real) return real is
      variable m : real := 1.0;
   begin
      while 1000.0 / period * m < 600.0 loop
         m := m + 1.0;
      end loop;
      return m;
   end function f_mult;

   constant c_MULT : real := f_mult(g_PERIOD);

begin

   g_direct : if g_DIV_RATIO = 1 generate
      signal clk : std_logic;
   begin
      u_buf : BUFG
         port map (
            O => clk,
            I => I
         );
      O      <= clk;
      O2     <= clk;
      OW     <= clk;
      Locked <= not CLR;
   end generate g_direct;

   g_mmcm : if g_DIV_RATIO = 2 generate
      signal fb_out   : std_logic;
      signal fb_in    : std_logic;
      signal clk0     : std_logic;
      signal clk1     : std_logic;
      signal locked_i : std_logic;
      signal ce       : std_logic;
   begin
      u_mmcm : MMCME2_BASE
         generic map (
            CLKFBOUT_MULT_F  => c_MULT,
            CLKIN1_PERIOD    => g_PERIOD,
            CLKOUT0_DIVIDE_F => c_MULT,
            CLKOUT1_DIVIDE   => integer(c_MULT) * 2
         )
         port map (
            CLKFBOUT => fb_out,
            CLKOUT0  => clk0,
            CLKOUT1  => clk1,
            LOCKED   => locked_i,
            CLKFBIN  => fb_in,
            CLKIN1   => I,
            PWRDWN   => '0',
            RST      => CLR
         );

      u_fb : BUFG
         port map (
            O => fb_in,
            I => fb_out
         );

      ce <= locked_i when g_GATED = 1 else '1';

      u_usrclk : BUFGCE
         port map (
            O  => O,
            CE => ce,
            I  => clk0
         );

      u_usrclk2 : BUFGCE
         port map (
            O  => O2,
            CE => ce,
            I  => clk1
         );

      u_wordclk : BUFG
         port map (
            O => OW,
            I => clk1
         );

      Locked <= locked_i;
   end generate g_mmcm;

end architecture rtl;
