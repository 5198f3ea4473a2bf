-- Small helpers the core's entities share: widths, Gray code, boolean to bit.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

package IEEESupport_pkg is

   -- Bits needed to count 0 .. v - 1 (at least 1).
   function f_log2ceil(v : positive) return natural;
   function f_max(a, b : integer) return integer;
   function f_min(a, b : integer) return integer;
   function f_to_sl(b : boolean) return std_logic;
   function f_bin2gray(v : unsigned) return std_logic_vector;
   function f_gray2bin(v : std_logic_vector) return unsigned;

end package IEEESupport_pkg;

package body IEEESupport_pkg is

   function f_log2ceil(v : positive) return natural is
      variable n : natural := 0;
   begin
      while 2 ** n < v loop
         n := n + 1;
      end loop;
      if n = 0 then
         return 1;
      end if;
      return n;
   end function f_log2ceil;

   function f_max(a, b : integer) return integer is
   begin
      if a > b then
         return a;
      end if;
      return b;
   end function f_max;

   function f_min(a, b : integer) return integer is
   begin
      if a < b then
         return a;
      end if;
      return b;
   end function f_min;

   function f_to_sl(b : boolean) return std_logic is
   begin
      if b then
         return '1';
      end if;
      return '0';
   end function f_to_sl;

   function f_bin2gray(v : unsigned) return std_logic_vector is
   begin
      return std_logic_vector(v xor shift_right(v, 1));
   end function f_bin2gray;

   function f_gray2bin(v : std_logic_vector) return unsigned is
      variable r : unsigned(v'length - 1 downto 0);
      variable g : std_logic_vector(v'length - 1 downto 0) := v;
   begin
      r(r'high) := g(g'high);
      for i in r'high - 1 downto 0 loop
         r(i) := r(i + 1) xor g(i);
      end loop;
      return r;
   end function f_gray2bin;

end package body IEEESupport_pkg;
