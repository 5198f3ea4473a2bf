-- Selects one of g_INPUTS vectors packed side by side (input i in bits (i+1)*g_WIDTH-1 downto
-- i*g_WIDTH); a selection beyond the inputs gives zeros. With g_REGISTERED the output is taken
-- on the clock.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_data_mux is
   generic (
      g_INPUTS     : positive := 2;
      g_WIDTH      : positive := 8;
      g_REGISTERED : boolean  := false
   );
   port (
      Clk  : in  std_logic := '0';
      Sel  : in  natural range 0 to 255;
      Din  : in  std_logic_vector(g_INPUTS * g_WIDTH - 1 downto 0);
      Dout : out std_logic_vector(g_WIDTH - 1 downto 0)
   );
end entity vdr_data_mux;

architecture rtl of vdr_data_mux is
   signal chosen : std_logic_vector(g_WIDTH - 1 downto 0);
begin
   p_sel : process (Sel, Din)
   begin
      chosen <= (others => '0');
      for i in 0 to g_INPUTS - 1 loop
         if Sel = i then
            chosen <= Din((i + 1) * g_WIDTH - 1 downto i * g_WIDTH);
         end if;
      end loop;
   end process p_sel;

   g_comb : if not g_REGISTERED generate
      Dout <= chosen;
   end generate g_comb;

   g_reg : if g_REGISTERED generate
      p_reg : process (Clk)
      begin
         if rising_edge(Clk) then
            Dout <= chosen;
         end if;
      end process p_reg;
   end generate g_reg;
end architecture rtl;
