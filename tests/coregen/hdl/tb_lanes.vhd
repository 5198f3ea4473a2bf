-- Lane bench: the upstream lanes' idle words (0x1D1E0000 | beat<<8 | lane) scrambled by the
-- core's scrambler (and given back by its descrambler), each lane then shifted by its own bit offset and delayed by its own number of
-- words (skew), as a receiver would see them; and the core's CRC-32 over a word list.
-- Outputs: g_OUT, one line per beat: the raw words of the lanes in hex; g_CRC_OUT: the CRC of the
-- words of g_CRC_IN (one word a line, hex) in hex.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity tb_lanes is
   generic (
      g_LANES    : positive := 4;
      g_WIDTH    : positive := 32;
      g_BEATS    : positive := 64;
      g_SCRAMBLE : boolean  := true;
      g_SLIPS    : string   := "0 0 0 0";   -- bit offset of each lane
      g_SKEWS    : string   := "0 0 0 0";   -- words of delay of each lane
      g_OUT      : string   := "lanes.txt";
      g_CRC_IN   : string   := "crc_in.txt";
      g_CRC_OUT  : string   := "crc_out.txt"
   );
end entity tb_lanes;

architecture bench of tb_lanes is

   constant G : natural := g_WIDTH;
   type t_words is array (0 to g_LANES - 1) of std_logic_vector(G - 1 downto 0);
   type t_ints is array (0 to g_LANES - 1) of natural;

   impure function f_ints(s : string) return t_ints is
      variable l : line;
      variable r : t_ints := (others => 0);
      variable v : integer;
      variable ok : boolean;
   begin
      l := new string'(s);
      for i in 0 to g_LANES - 1 loop
         read(l, v, ok);
         if ok then r(i) := v; end if;
      end loop;
      deallocate(l);
      return r;
   end function f_ints;

   constant c_SLIPS : t_ints := f_ints(g_SLIPS);
   constant c_SKEWS : t_ints := f_ints(g_SKEWS);

   signal clk       : std_logic := '0';
   signal finished  : boolean := false;
   signal idle      : t_words;
   signal scrambled : t_words;
   signal restored  : t_words;
   signal valid     : std_logic := '0';
   signal crc_init, crc_valid : std_logic := '0';
   signal crc_data  : std_logic_vector(G - 1 downto 0) := (others => '0');
   signal crc       : std_logic_vector(31 downto 0);

begin

   clk <= not clk after 5 ns when not finished else '0';

   g_lane : for i in 0 to g_LANES - 1 generate
      i_scr : entity work.scrambler
         generic map (g_WIDTH => G, g_ENABLE => g_SCRAMBLE)
         port map (Clk => clk, Valid => valid, Din => idle(i), Dout => scrambled(i));
      -- The core's own descrambler must give the idle words back (a beat late, in step from the start).
      i_dscr : entity work.descrambler
         generic map (g_WIDTH => G, g_ENABLE => g_SCRAMBLE)
         port map (Clk => clk, Valid => valid, Din => scrambled(i), Dout => restored(i));
   end generate g_lane;

   i_crc : entity work.gen_crc32
      generic map (g_WIDTH => G)
      port map (Clk => clk, Init => crc_init, Valid => crc_valid, Data => crc_data, Crc => crc);

   p_run : process
      file fout         : text;
      file fin          : text;
      variable st       : file_open_status;
      variable l        : line;
      variable w        : std_logic_vector(G - 1 downto 0);
      -- Per lane, the scrambled bit stream so far (enough for the largest slip and skew).
      type t_hist is array (0 to g_LANES - 1) of std_logic_vector(G * (g_BEATS + 2) - 1 downto 0);
      variable hist     : t_hist := (others => (others => '0'));
      variable nbits    : natural := 0;
      variable pos      : integer;
   begin
      file_open(st, fout, g_OUT, write_mode);
      for beat in 0 to g_BEATS loop
         for i in 0 to g_LANES - 1 loop
            w := (others => '0');
            w(31 downto 0) := x"1D1E0000" or std_logic_vector(to_unsigned((beat mod 256) * 256 + i, 32));
            idle(i) <= w;
         end loop;
         valid <= '1';
         wait until rising_edge(clk);
         wait for 1 ns;
         if beat > 0 then
            -- The scrambler's output for the previous beat: append it to each lane's history and
            -- give the word the receiver sees (slip bits late, skew words late).
            for i in 0 to g_LANES - 1 loop
               hist(i)(nbits + G - 1 downto nbits) := scrambled(i);
            end loop;
            nbits := nbits + G;
            for i in 0 to g_LANES - 1 loop
               for b in 0 to G - 1 loop
                  pos := nbits - G + b - c_SLIPS(i) - G * c_SKEWS(i);
                  if pos >= 0 then
                     w(b) := hist(i)(pos);
                  else
                     w(b) := '0';
                  end if;
               end loop;
               hwrite(l, w);
               if i < g_LANES - 1 then write(l, ' '); end if;
            end loop;
            writeline(fout, l);
         end if;
         if beat >= 3 then
            for i in 0 to g_LANES - 1 loop
               assert restored(i)(31 downto 0) = (x"1D1E0000" or std_logic_vector(to_unsigned(((beat - 1) mod 256) * 256 + i, 32)))
                  report "descrambler lost the idle word" severity failure;
            end loop;
         end if;
      end loop;
      valid <= '0';
      file_close(fout);

      file_open(st, fin, g_CRC_IN, read_mode);
      if st = open_ok then
         crc_init <= '1';
         wait until rising_edge(clk);
         crc_init <= '0';
         while not endfile(fin) loop
            readline(fin, l);
            next when l'length = 0;
            hread(l, w);
            crc_data  <= w;
            crc_valid <= '1';
            wait until rising_edge(clk);
         end loop;
         crc_valid <= '0';
         wait until rising_edge(clk);
         file_close(fin);
         file_open(st, fout, g_CRC_OUT, write_mode);
         hwrite(l, crc);
         writeline(fout, l);
         file_close(fout);
      end if;
      finished <= true;
      wait;
   end process p_run;

end architecture bench;
