-- Shared pieces of the core's benches: the sample source, reading the byte files the C++ driver
-- writes (one line of decimal numbers) and the I2C master that plays a script of register
-- transactions.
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

   -- Plays the script `script` on the I2C bus (SCL half period `half`) against the slave at 0x08
   -- and writes what it read to `replies`. Script, one transaction per line, decimal numbers:
   --   W n b1 .. bn        write transaction of n bytes, then Stop
   --   R n b1 .. bn m      n request bytes, repeated Start, m bytes read (the last not
   --                       acknowledged), Stop
   --   P t                 a pause of t microseconds
   -- Replies: one line per R transaction with the m bytes read; "NACK" for a transaction whose
   -- address or a byte was not acknowledged; "END" after the last transaction.
   procedure play_i2c_script(script_name, replies_name : string; half : time;
                             signal scl : inout std_logic; signal sda : inout std_logic);

   -- Condition marks of a trigger vector of `width` bits from a text of '0' and '1', its first
   -- character for bit 0; bits beyond the text are 0.
   function cond_marks(text : string; width : positive) return std_logic_vector;

end package tb_pkg;

package body tb_pkg is

   function cond_marks(text : string; width : positive) return std_logic_vector is
      variable v : std_logic_vector(width - 1 downto 0) := (others => '0');
   begin
      for i in 0 to text'length - 1 loop
         if i < width and text(text'low + i) = '1' then
            v(i) := '1';
         end if;
      end loop;
      return v;
   end function cond_marks;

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

   procedure play_i2c_script(script_name, replies_name : string; half : time;
                             signal scl : inout std_logic; signal sda : inout std_logic) is
      file script      : text;
      file replies     : text;
      variable st      : file_open_status;
      variable lin     : line;
      variable lout    : line;
      variable kind    : character;
      variable n, m, v : integer;
      variable ok      : boolean;
      variable acked   : boolean;
      variable byte    : std_logic_vector(7 downto 0);

      procedure drive_sda(b : std_logic) is
      begin
         if b = '0' then sda <= '0'; else sda <= 'Z'; end if;
      end procedure;

      procedure drive_scl(b : std_logic) is
      begin
         if b = '0' then scl <= '0'; else scl <= 'Z'; end if;
      end procedure;

      procedure i2c_start is
      begin
         drive_sda('1'); wait for half / 2;
         drive_scl('1'); wait for half / 2;
         drive_sda('0'); wait for half / 2;
         drive_scl('0'); wait for half / 2;
      end procedure;

      procedure i2c_stop is
      begin
         drive_sda('0'); wait for half / 2;
         drive_scl('1'); wait for half / 2;
         drive_sda('1'); wait for half;
      end procedure;

      procedure i2c_write(b : std_logic_vector(7 downto 0); ack : out boolean) is
      begin
         for i in 7 downto 0 loop
            drive_sda(b(i)); wait for half / 2;
            drive_scl('1'); wait for half;
            drive_scl('0'); wait for half / 2;
         end loop;
         drive_sda('1'); wait for half / 2;
         drive_scl('1'); wait for half / 2;
         ack := to_x01(sda) = '0';
         wait for half / 2;
         drive_scl('0'); wait for half / 2;
      end procedure;

      procedure i2c_read(b : out std_logic_vector(7 downto 0); last : boolean) is
      begin
         drive_sda('1');
         for i in 7 downto 0 loop
            wait for half / 2;
            drive_scl('1'); wait for half / 2;
            b(i) := to_x01(sda);
            wait for half / 2;
            drive_scl('0'); wait for half / 2;
         end loop;
         if last then drive_sda('1'); else drive_sda('0'); end if;
         wait for half / 2;
         drive_scl('1'); wait for half;
         drive_scl('0'); wait for half / 2;
         drive_sda('1');
      end procedure;

   begin
      drive_scl('1');
      drive_sda('1');
      file_open(st, script, script_name, read_mode);
      assert st = open_ok report "cannot open the script " & script_name severity failure;
      file_open(st, replies, replies_name, write_mode);
      assert st = open_ok report "cannot open the replies " & replies_name severity failure;
      while not endfile(script) loop
         readline(script, lin);
         next when lin'length = 0;
         read(lin, kind);
         read(lin, n);
         if kind = 'P' then
            wait for n * 1 us;
            next;
         end if;
         acked := true;
         i2c_start;
         i2c_write(x"10", ok);
         acked := acked and ok;
         for i in 1 to n loop
            read(lin, v);
            i2c_write(std_logic_vector(to_unsigned(v, 8)), ok);
            acked := acked and ok;
         end loop;
         if kind = 'R' then
            read(lin, m);
            drive_sda('1'); wait for half / 2;
            i2c_start;
            i2c_write(x"11", ok);
            acked := acked and ok;
            for i in 1 to m loop
               i2c_read(byte, i = m);
               write(lout, to_integer(unsigned(byte)));
               if i < m then
                  write(lout, ' ');
               end if;
            end loop;
         end if;
         i2c_stop;
         if not acked then
            deallocate(lout);
            write(lout, string'("NACK"));
            writeline(replies, lout);
         elsif kind = 'R' then
            writeline(replies, lout);
         end if;
      end loop;
      write(lout, string'("END"));
      writeline(replies, lout);
      file_close(replies);
      file_close(script);
   end procedure play_i2c_script;

end package body tb_pkg;
