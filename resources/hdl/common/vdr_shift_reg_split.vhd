-- The memory-controller image of a unit (register 32+u, least significant bit first) cut into its
-- fields: the D bits of the segment length, the A bits of the trigger position, the W bits of the
-- number of segments, the mode and the late-trigger bit. Image gives the D + A + W + 2 bits the
-- loader shifts into the unit.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_pkg.all;

entity vdr_shift_reg_split is
   generic (
      g_D : positive := 1;
      g_A : positive := 9;
      g_W : positive := 1
   );
   port (
      MemCfg   : in  t_unit_image;
      Image    : out std_logic_vector(g_D + g_A + g_W + 1 downto 0);
      Length   : out std_logic_vector(g_D - 1 downto 0);
      Position : out std_logic_vector(g_A - 1 downto 0);
      Segments : out std_logic_vector(g_W - 1 downto 0);
      Stream   : out std_logic;
      Late     : out std_logic
   );
end entity vdr_shift_reg_split;

architecture rtl of vdr_shift_reg_split is
begin
   assert g_D + g_A + g_W + 2 <= t_unit_image'length
      report "memory-controller image longer than its register" severity failure;

   Image    <= MemCfg(g_D + g_A + g_W + 1 downto 0);
   Length   <= MemCfg(g_D - 1 downto 0);
   Position <= MemCfg(g_D + g_A - 1 downto g_D);
   Segments <= MemCfg(g_D + g_A + g_W - 1 downto g_D + g_A);
   Stream   <= MemCfg(g_D + g_A + g_W);
   Late     <= MemCfg(g_D + g_A + g_W + 1);
end architecture rtl;
