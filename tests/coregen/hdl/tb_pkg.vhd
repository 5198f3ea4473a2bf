-- Shared pieces of the core's benches: the sample source and reading the byte files the C++
-- driver writes (one line of decimal numbers).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

package tb_pkg is

   -- Sample n of the bench's source: bits 0-15 = n mod 65536, the bits above = bits 0.. of a 32-bit
   -- Galois LFSR (taps 0x80200003, seed 1) stepped n times. `lfsr` holds that LFSR and is stepped.
   procedure next_sample(n : natural; lfsr : inout unsigned(31 downto 0); x : out std_logic_vector);

   -- The bytes of a file's first line, driven on `data` with `wr` set, one per rising edge.
   procedure write_bytes(name : string; signal clk : in std_logic; signal wr : out std_logic;
                         signal data : out std_logic_vector(7 downto 0));

   -- The bytes of a file's first line as one vector, byte 0 in the low bits.
   procedure read_bits(name : string; bits : out std_logic_vector);

end package tb_pkg;

package body tb_pkg is

   procedure next_sample(n : natural; lfsr : inout unsigned(31 downto 0); x : out std_logic_vector) is
      variable v : std_logic_vector(x'length - 1 downto 0);
   begin
      for b in 0 to x'length - 1 loop
         if b < 16 then
            v(b) := to_unsigned(n mod 65536, 16)(b);
         else
            v(b) := lfsr(b - 16);
         end if;
      end loop;
      x := v;
      if lfsr(0) = '1' then
         lfsr := shift_right(lfsr, 1) xor x"80200003";
      else
         lfsr := shift_right(lfsr, 1);
      end if;
   end procedure next_sample;

   procedure write_bytes(name : string; signal clk : in std_logic; signal wr : out std_logic;
                         signal data : out std_logic_vector(7 downto 0)) is
      file f      : text;
      variable st : file_open_status;
      variable l  : line;
      variable v  : integer;
      variable ok : boolean;
   begin
      file_open(st, f, name, read_mode);
      assert st = open_ok report "cannot open " & name severity failure;
      readline(f, l);
      loop
         read(l, v, ok);
         exit when not ok;
         wr   <= '1';
         data <= std_logic_vector(to_unsigned(v, 8));
         wait until rising_edge(clk);
      end loop;
      wr <= '0';
      file_close(f);
   end procedure write_bytes;

   procedure read_bits(name : string; bits : out std_logic_vector) is
      file f      : text;
      variable st : file_open_status;
      variable l  : line;
      variable v  : integer;
      variable ok : boolean;
      variable k  : natural := 0;
      variable r  : std_logic_vector(bits'length - 1 downto 0) := (others => '0');
   begin
      file_open(st, f, name, read_mode);
      assert st = open_ok report "cannot open " & name severity failure;
      readline(f, l);
      loop
         read(l, v, ok);
         exit when not ok;
         for b in 0 to 7 loop
            if 8 * k + b < r'length then
               r(8 * k + b) := to_unsigned(v, 8)(b);
            end if;
         end loop;
         k := k + 1;
      end loop;
      file_close(f);
      bits := r;
   end procedure read_bits;

end package body tb_pkg;
