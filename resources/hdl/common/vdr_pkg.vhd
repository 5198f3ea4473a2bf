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

   -- Frame sources of the upstream link (16 capture units and the register replies): payload
   -- words of up to 64 bits (the link uses the low c_GT_TX_DATA_WIDTH), kinds and lengths.
   constant c_NR_OF_SOURCES : natural := 17;
   constant c_SRC_REPLY     : natural := 16;
   subtype t_link_word is std_logic_vector(63 downto 0);
   type t_link_word_array is array (natural range <>) of t_link_word;
   subtype t_frame_kind is std_logic_vector(3 downto 0);
   type t_frame_kind_array is array (natural range <>) of t_frame_kind;
   subtype t_frame_len is unsigned(15 downto 0);
   type t_frame_len_array is array (natural range <>) of t_frame_len;
   constant c_KIND_ROWS    : t_frame_kind := "0000";
   constant c_KIND_SEG_END : t_frame_kind := "0001";
   constant c_KIND_CAP_END : t_frame_kind := "0010";
   constant c_KIND_REPLY   : t_frame_kind := "0011";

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

   -- Fields of a capture unit's configuration register, in stream order.
   type t_cfg_field is (f_select, f_pattern, f_logic_mode, f_logic_op, f_polarity, f_range_mode,
                        f_range_op, f_count, f_continuous, f_ext_enable, f_ext_mode, f_ext_polarity,
                        f_ext_sync, f_final_mode, f_trigger_mask, f_total);

   -- Bit offset of a field in the configuration register of a unit with g data groups, trigger
   -- width w, counter width k, t trigger units, u capture units in the core, comparisons and
   -- storage qualification as given; f_total gives the register's width in bits.
   function f_cfg_offset(field : t_cfg_field; g, w, k, t, u : natural; compare, qualify : boolean)
      return natural;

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

   function f_cfg_offset(field : t_cfg_field; g, w, k, t, u : natural; compare, qualify : boolean)
      return natural is
      variable o : natural := 0;
   begin
      for f in t_cfg_field loop
         if f = field then
            return o;
         end if;
         case f is
            when f_select       => if g > 1 then o := o + f_nr_of_bits(g - 1); end if;
            when f_pattern      => o := o + 3 * t * w;
            when f_logic_mode   => o := o + t * w;
            when f_logic_op     => o := o + 2 * t * w;
            when f_polarity     => o := o + 2 * t;
            when f_range_mode   => if compare then o := o + t; end if;
            when f_range_op     => if compare then o := o + 3 * t; end if;
            when f_count        => o := o + t * k;
            when f_continuous   => if k > 0 then o := o + t; end if;
            when f_ext_enable | f_ext_mode | f_ext_polarity =>
                                   if u > 1 then o := o + u * t; end if;
            when f_ext_sync     => if u > 1 then o := o + u; end if;
            when f_final_mode   => o := o + 2 * t;
            when f_trigger_mask => if qualify then o := o + 1; end if;
            when f_total        => null;
         end case;
      end loop;
      return o;
   end function f_cfg_offset;

end package body vdr_pkg;
