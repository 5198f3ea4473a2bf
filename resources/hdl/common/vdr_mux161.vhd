-- Sixteen-to-one multiplexer of g_WIDTH-bit vectors for the link's unit selection: two registered
-- eight-to-one levels followed by a combinational pick, so the output follows Sel one clock late.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_mux161 is
   generic (
      g_WIDTH : positive := 32
   );
   port (
      Clk  : in  std_logic;
      Sel  : in  natural range 0 to 15;
      Din  : in  std_logic_vector(16 * g_WIDTH - 1 downto 0);
      Dout : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity vdr_mux161;

architecture rtl of vdr_mux161 is
   signal low, high : std_logic_vector(g_WIDTH - 1 downto 0);
   signal upper     : std_logic := '0';
   signal sel_low   : natural range 0 to 7;
begin
   sel_low <= Sel mod 8;

   u_low : entity work.vdr_mux81
      generic map (g_WIDTH => g_WIDTH)
      port map (Clk => Clk, Sel => sel_low, Din => Din(8 * g_WIDTH - 1 downto 0), Dout => low);
   u_high : entity work.vdr_mux81
      generic map (g_WIDTH => g_WIDTH)
      port map (Clk => Clk, Sel => sel_low, Din => Din(16 * g_WIDTH - 1 downto 8 * g_WIDTH), Dout => high);

   p_upper : process (Clk)
   begin
      if rising_edge(Clk) then
         if Sel >= 8 then
            upper <= '1';
         else
            upper <= '0';
         end if;
      end if;
   end process p_upper;

   Dout <= high when upper = '1' else low;
end architecture rtl;
