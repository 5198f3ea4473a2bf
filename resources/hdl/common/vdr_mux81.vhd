-- Eight-to-one multiplexer of g_WIDTH-bit vectors, registered: one level of the link's unit
-- selection.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_mux81 is
   generic (
      g_WIDTH : positive := 32
   );
   port (
      Clk  : in  std_logic;
      Sel  : in  natural range 0 to 7;
      Din  : in  std_logic_vector(8 * g_WIDTH - 1 downto 0);
      Dout : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity vdr_mux81;

architecture rtl of vdr_mux81 is
begin
   u_mux : entity work.vdr_data_mux
      generic map (g_INPUTS => 8, g_WIDTH => g_WIDTH, g_REGISTERED => true)
      port map (Clk => Clk, Sel => Sel, Din => Din, Dout => Dout);
end architecture rtl;
