-- Start-up clock of the Arria 10, Cyclone 10 GX and Stratix 10 transceivers: the reference clock divided down to at most 249 MHz,
-- which clocks the transceiver reset controller and the core until the link clocks run, and a reset
-- released in step with it. An undivided clock is the reference clock itself (g_bypass).

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_startup_clock is
   port (
      RefClk : in  std_logic;
      ArstN  : in  std_logic;
      Clk    : out std_logic;
      RstN   : out std_logic
   );
end entity vdr_xcvr_startup_clock;

architecture rtl of vdr_xcvr_startup_clock is

   constant c_RATIO : positive := <ClkDivRatio>;

   component vdr_sync_reset is
      generic (
         g_NB_RESETS : positive;
         g_STAGES    : positive
      );
      port (
         Clk   : in  std_logic;
         ArstN : in  std_logic_vector(g_NB_RESETS - 1 downto 0);
         RstN  : out std_logic_vector(g_NB_RESETS - 1 downto 0)
      );
   end component vdr_sync_reset;

   signal clk_out  : std_logic;
   signal arst_n   : std_logic_vector(0 downto 0);
   signal rst_n    : std_logic_vector(0 downto 0);
   signal count    : natural range 0 to c_RATIO - 1 := 0;
   signal divided  : std_logic := '0';

begin

   arst_n(0) <= ArstN;
   Clk       <= clk_out;
   RstN      <= rst_n(0);

   g_bypass : if c_RATIO = 1 generate
      clk_out <= RefClk;

      u_rst_sync : vdr_sync_reset
         generic map (
            g_NB_RESETS => 1,
            g_STAGES    => 3
         )
         port map (
            Clk   => RefClk,
            ArstN => arst_n,
            RstN  => rst_n
         );
   end generate g_bypass;

   g_divide : if c_RATIO > 1 generate
      -- High for the first half of every c_RATIO reference-clock periods.
      p_div : process (RefClk, ArstN)
      begin
         if ArstN = '0' then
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

      clk_out <= divided;

      u_rst_sync : vdr_sync_reset
         generic map (
            g_NB_RESETS => 1,
            g_STAGES    => 3
         )
         port map (
            Clk   => divided,
            ArstN => arst_n,
            RstN  => rst_n
         );
   end generate g_divide;

end architecture rtl;
