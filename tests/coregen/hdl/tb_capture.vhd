-- Capture bench: one capture unit fed by the bench's sample source (bits 0-15 the sample index,
-- the bits above from a 32-bit Galois LFSR, taps 0x80200003, seed 1), configured with the bytes
-- the program's IPCaptureCtrl and IPMemoryCtrl sent, started (optionally unconditionally) and
-- drained at full rate. Output, one line each:
--   A n      the unit armed; sample n is the first its memory control sees
--   R hex    a row
--   S        segment end
--   E count  capture end with the rows of the ended segments
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

library work;
use work.vdr_pkg.all;
use work.tb_pkg.all;

entity tb_capture is
   generic (
      g_CFG           : string   := "cfg.txt";
      g_MEMCFG        : string   := "memcfg.txt";
      g_OUT           : string   := "rows.txt";
      g_MAX_SAMPLES   : positive := 60000;
      g_STOP_AT       : integer  := -1;
      g_UNCOND        : boolean  := false;
      g_TRIG_WIDTH    : positive := 17;
      g_INPUT_PIPES   : natural  := 0;
      g_COUNTER_WIDTH : natural  := 0;
      g_WITH_COMPARE  : boolean  := false;
      g_QUALIFY       : boolean  := false;
      g_FIFO_DEPTH    : positive := 1024;
      g_D_BITS        : positive := 8;
      g_A_BITS        : positive := 16;
      g_W_BITS        : positive := 4
   );
end entity tb_capture;

architecture bench of tb_capture is

   constant T       : natural := 1 + boolean'pos(g_QUALIFY);
   constant c_BITS  : natural := f_cfg_offset(f_total, 1, g_TRIG_WIDTH, g_COUNTER_WIDTH, T, 1,
                                              g_WITH_COMPARE, g_QUALIFY);
   constant c_BYTES : natural := (c_BITS + 7) / 8;
   constant c_MBITS : natural := g_D_BITS + g_A_BITS + g_W_BITS + 2;
   constant P       : natural := f_nr_of_bits(g_FIFO_DEPTH - 1);

   signal clk       : std_logic := '0';
   signal finished  : boolean := false;
   signal clear_sr, wr : std_logic := '0';
   signal wr_data   : std_logic_vector(7 downto 0) := (others => '0');
   signal cfg       : std_logic_vector(8 * c_BYTES - 1 downto 0);
   signal memcfg    : std_logic_vector(c_MBITS - 1 downto 0) := (others => '0');
   signal start, stop, uncond : std_logic := '0';
   signal trig      : std_logic_vector(g_TRIG_WIDTH - 1 downto 0) := (others => '0');
   signal out_valid, seg_end, cap_end : std_logic;
   signal out_row   : std_logic_vector(g_TRIG_WIDTH - 1 downto 0);
   signal out_count : unsigned(31 downto 0);
   signal status    : std_logic_vector(P + g_D_BITS + g_W_BITS + 4 downto 0);

begin

   clk <= not clk after 5 ns when not finished else '0';

   i_cfg : entity work.vdr_shift_reg
      generic map (g_NR_OF_BYTES => c_BYTES)
      port map (Clk => clk, ClearSR => clear_sr, Wr => wr, Data => wr_data, Cfg => cfg);

   i_cu : entity work.vdr_capture_unit
      generic map (
         g_NR_OF_GROUPS => 1, g_TRIG_WIDTH => g_TRIG_WIDTH, g_DATA_WIDTH => 0,
         g_INPUT_PIPES => g_INPUT_PIPES, g_COUNTER_WIDTH => g_COUNTER_WIDTH,
         g_WITH_COMPARE => g_WITH_COMPARE, g_QUALIFY => g_QUALIFY, g_NR_OF_CU => 1,
         g_CFG_BITS => 8 * c_BYTES, g_FIFO_DEPTH => g_FIFO_DEPTH, g_D_BITS => g_D_BITS,
         g_A_BITS => g_A_BITS, g_W_BITS => g_W_BITS)
      port map (
         Clk => clk, Trig => trig, Data => (others => '0'), Cfg => cfg, MemCfg => memcfg,
         Reset => '0', Start => start, Stop => stop, Uncond => uncond, ExtIn => (others => '0'),
         EventOut => open, OutReady => '1', OutValid => out_valid, OutRow => out_row,
         OutSegEnd => seg_end, OutCaptureEnd => cap_end, OutCount => out_count, Oflw => open,
         Status => status);

   p_run : process
      file fout       : text;
      variable st     : file_open_status;
      variable l      : line;
      variable bits   : std_logic_vector(c_MBITS - 1 downto 0);
      variable lfsr   : unsigned(31 downto 0) := to_unsigned(1, 32);
      variable x      : std_logic_vector(g_TRIG_WIDTH - 1 downto 0);
      variable prev_state : std_logic_vector(2 downto 0) := "000";
      variable state  : std_logic_vector(2 downto 0);
      variable n      : integer := 0;
   begin
      clear_sr <= '1';
      wait until rising_edge(clk);
      clear_sr <= '0';
      write_bytes(g_CFG, clk, wr, wr_data);
      read_bits(g_MEMCFG, bits);
      memcfg <= bits;
      file_open(st, fout, g_OUT, write_mode);
      wait until rising_edge(clk);
      start <= '1';
      if g_UNCOND then uncond <= '1'; end if;
      while n < g_MAX_SAMPLES loop
         next_sample(n, lfsr, x);
         trig <= x;
         if n = g_STOP_AT then stop <= '1'; end if;
         wait until rising_edge(clk);
         start  <= '0';
         uncond <= '0';
         stop   <= '0';
         wait for 1 ns;
         if out_valid = '1' then
            write(l, string'("R "));
            hwrite(l, out_row);
            writeline(fout, l);
         end if;
         if seg_end = '1' then
            write(l, string'("S"));
            writeline(fout, l);
         end if;
         if cap_end = '1' then
            write(l, string'("E "));
            write(l, to_integer(out_count));
            writeline(fout, l);
            exit;
         end if;
         state := status(P + g_D_BITS + g_W_BITS + 2 downto P + g_D_BITS + g_W_BITS);
         if state = "001" and prev_state /= "001" then
            -- The next edge's sample at the memory control is the one presented next, less the pipes.
            write(l, string'("A "));
            write(l, n + 1 - g_INPUT_PIPES);
            writeline(fout, l);
         end if;
         prev_state := state;
         n := n + 1;
      end loop;
      file_close(fout);
      finished <= true;
      wait;
   end process p_run;

end architecture bench;
