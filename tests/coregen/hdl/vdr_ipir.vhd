-- Simulation model of the vendor ROM core "vdr_ipir": 8-bit words loaded from the memory
-- initialisation file the generator writes (vdr_ipir.mif in the run folder), registered address
-- and output. Words the file does not list read 0.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity vdr_ipir is
   generic (
      g_INIT_FILE : string := "vdr_ipir.mif"
   );
   port (
      address : in  std_logic_vector;
      clock   : in  std_logic;
      q       : out std_logic_vector(7 downto 0)
   );
end entity vdr_ipir;

architecture model of vdr_ipir is

   type t_rom is array (0 to 2 ** address'length - 1) of std_logic_vector(7 downto 0);

   function f_hex(c : character) return integer is
   begin
      case c is
         when '0' to '9' => return character'pos(c) - character'pos('0');
         when 'a' to 'f' => return character'pos(c) - character'pos('a') + 10;
         when 'A' to 'F' => return character'pos(c) - character'pos('A') + 10;
         when others     => return -1;
      end case;
   end function f_hex;

   -- Reads the "CONTENT BEGIN ... END" block: lines "<hex address> : <binary word>;".
   impure function f_load return t_rom is
      file f         : text;
      variable st    : file_open_status;
      variable l     : line;
      variable rom   : t_rom := (others => (others => '0'));
      variable in_body  : boolean := false;
      variable a     : integer;
      variable i     : integer;
      variable w     : std_logic_vector(7 downto 0);
      variable nbits : integer;
   begin
      file_open(st, f, g_INIT_FILE, read_mode);
      assert st = open_ok report "vdr_ipir: cannot open " & g_INIT_FILE severity failure;
      while not endfile(f) loop
         readline(f, l);
         if l'length >= 5 and l(l'low to l'low + 4) = "BEGIN" then
            in_body := true;
         elsif l'length >= 3 and l(l'low to l'low + 2) = "END" then
            in_body := false;
         elsif in_body and l'length > 0 then
            a := 0;
            i := l'low;
            while i <= l'high and f_hex(l(i)) >= 0 loop
               a := a * 16 + f_hex(l(i));
               i := i + 1;
            end loop;
            while i <= l'high and l(i) /= ':' loop
               i := i + 1;
            end loop;
            i := i + 1;
            nbits := 0;
            w := (others => '0');
            while i <= l'high and l(i) /= ';' loop
               if l(i) = '0' then
                  w := w(6 downto 0) & '0';
                  nbits := nbits + 1;
               elsif l(i) = '1' then
                  w := w(6 downto 0) & '1';
                  nbits := nbits + 1;
               end if;
               i := i + 1;
            end loop;
            if i > l'low and nbits > 0 and a <= t_rom'high then
               rom(a) := w;
            end if;
         end if;
      end loop;
      file_close(f);
      return rom;
   end function f_load;

   constant c_ROM : t_rom := f_load;
   signal addr_q  : std_logic_vector(address'range) := (others => '0');

begin

   process (clock)
   begin
      if rising_edge(clock) then
         addr_q <= address;
         q      <= c_ROM(to_integer(unsigned(addr_q)));
      end if;
   end process;

end architecture model;
