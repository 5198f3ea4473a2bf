-- The identification ROM: the block-memory core "vdr_ipir" generated from ipir.coe, 8 bits wide,
-- with its output register (two clocks from address to data).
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
         clka  : in  std_logic;
         addra : in  std_logic_vector(g_A_WIDTH - 1 downto 0);
         douta : out std_logic_vector(7 downto 0)
      );
   end component vdr_ipir;

begin

   i_rom : vdr_ipir
      port map (
         clka  => Clk,
         addra => Addr,
         douta => Data
      );

end architecture rtl;
