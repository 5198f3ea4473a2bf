-- Types and helpers shared by the debug core's entities.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

package vdr_pkg is

   subtype t_byte is std_logic_vector(7 downto 0);
   type t_byte_array is array (natural range <>) of t_byte;

   -- Per-unit memory-controller configuration and status images, least significant bit first as
   -- the registers 32+u carry them (16 bytes each).
   constant c_UNIT_IMAGE_BYTES : natural := 16;
   subtype t_unit_image is std_logic_vector(8 * c_UNIT_IMAGE_BYTES - 1 downto 0);
   type t_unit_image_array is array (natural range <>) of t_unit_image;

   -- Register addresses.
   constant c_REG_IPIR      : natural := 0;
   constant c_REG_GT_TX     : natural := 1;
   constant c_REG_GT_RX     : natural := 2;
   constant c_REG_ACCESS    : natural := 7;
   constant c_REG_RUN       : natural := 8;
   constant c_REG_CU_CFG    : natural := 16;
   constant c_REG_MEM       : natural := 32;
   constant c_REG_DUMMY     : natural := 63;

   -- Number of bits needed for the value v (1 for 0 and 1).
   function f_nr_of_bits(v : natural) return natural;

end package vdr_pkg;

package body vdr_pkg is

   function f_nr_of_bits(v : natural) return natural is
      variable n : natural := 1;
      variable r : natural := v / 2;
   begin
      while r > 0 loop
         n := n + 1;
         r := r / 2;
      end loop;
      return n;
   end function f_nr_of_bits;

end package body vdr_pkg;
