-- The identification ROM: the vendor ROM core "vdr_ipir" generated from vdr_ipir.mif, 8 bits wide,
-- registered address and output (two clocks from address to data).
library ieee;
use ieee.std_logic_1164.all;

entity vdr_ipir_wrapper is
   generic (
      g_A_WIDTH : natural := 7
   );
   port (
      Clk  : in  std_logic;
      Addr : in  std_logic_vector(g_A_WIDTH - 1 downto 0);
      Data : out std_logic_vector(7 downto 0)
   );
end entity vdr_ipir_wrapper;

architecture rtl of vdr_ipir_wrapper is

   component vdr_ipir is
      port (
         address : in  std_logic_vector(g_A_WIDTH - 1 downto 0);
         clock   : in  std_logic;
         q       : out std_logic_vector(7 downto 0)
      );
   end component vdr_ipir;

begin

   i_rom : vdr_ipir
      port map (
         address => Addr,
         clock   => Clk,
         q       => Data
      );

end architecture rtl;
