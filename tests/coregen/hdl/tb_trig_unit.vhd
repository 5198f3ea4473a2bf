-- Trigger bench: loads a capture unit's configuration stream (the bytes the program's
-- IPCaptureCtrl sent) into the configuration register, then feeds one trigger vector per clock from
-- the bench's sample source and writes, per trigger unit, one line of '0'/'1' (the logic on each
-- sample) and one line with the index of the sample on which the unit's event fired (-1 if none).
--
-- Sample source of sample n: bits 0-15 = n mod 65536; bits 16 and up = bits 0.. of a 32-bit
-- Galois LFSR (taps 0x80200003, seed 1) stepped n times.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

library work;
use work.vdr_pkg.all;
use work.tb_pkg.all;

entity tb_trig_unit is
   generic (
      g_CFG           : string   := "cfg.txt";
      g_OUT           : string   := "hits.txt";
      g_SAMPLES       : positive := 1000;
      g_NR_OF_GROUPS  : positive := 1;
      g_WIDTH         : positive := 16;
      g_COUNTER_WIDTH : natural  := 0;
      g_NR_OF_TU      : positive := 1;
      g_NR_OF_CU      : natural  := 1;
      g_WITH_COMPARE  : boolean  := false;
      g_QUALIFY       : boolean  := false;
      -- the first bit of each probe, '1' at character k + 1 for bit k
      g_COND_START    : string   := ""
   );
end entity tb_trig_unit;

architecture bench of tb_trig_unit is

   constant c_BITS  : natural := f_cfg_offset(f_total, g_NR_OF_GROUPS, g_WIDTH, g_COUNTER_WIDTH,
                                              g_NR_OF_TU, g_NR_OF_CU, g_WITH_COMPARE, g_QUALIFY);
   constant c_BYTES : natural := (c_BITS + 7) / 8;

   signal clk       : std_logic := '0';
   signal done      : boolean := false;
   signal clear_sr  : std_logic := '0';
   signal wr        : std_logic := '0';
   signal wr_data   : std_logic_vector(7 downto 0) := (others => '0');
   signal cfg       : std_logic_vector(8 * c_BYTES - 1 downto 0);
   signal arm       : std_logic := '0';
   signal valid     : std_logic := '0';
   signal trig      : std_logic_vector(g_WIDTH - 1 downto 0) := (others => '0');
   signal trig_prev : std_logic_vector(g_WIDTH - 1 downto 0) := (others => '0');
   signal hit, fire : std_logic_vector(g_NR_OF_TU - 1 downto 0);

begin

   clk <= not clk after 5 ns when not done else '0';

   i_cfg : entity work.vdr_shift_reg
      generic map (g_NR_OF_BYTES => c_BYTES)
      port map (Clk => clk, ClearSR => clear_sr, Wr => wr, Data => wr_data, Cfg => cfg);

   g_units : for i in 0 to g_NR_OF_TU - 1 generate
      i_tu : entity work.vdr_trig_unit
         generic map (
            g_INDEX => i, g_NR_OF_GROUPS => g_NR_OF_GROUPS, g_WIDTH => g_WIDTH,
            g_COUNTER_WIDTH => g_COUNTER_WIDTH, g_NR_OF_TU => g_NR_OF_TU, g_NR_OF_CU => g_NR_OF_CU,
            g_WITH_COMPARE => g_WITH_COMPARE, g_QUALIFY => g_QUALIFY, g_CFG_BITS => 8 * c_BYTES)
         port map (
            Clk => clk, Arm => arm, SampleValid => valid, CountEnable => '1', Trig => trig,
            TrigPrev => trig_prev, CondStart => cond_marks(g_COND_START, g_WIDTH), ExtIn => (others => '0'), Cfg => cfg, Hit => hit(i),
            Fire => fire(i), Event => open);
   end generate g_units;

   p_run : process
      file fout      : text;
      variable st    : file_open_status;
      variable l     : line;
      variable lfsr  : unsigned(31 downto 0) := to_unsigned(1, 32);
      variable x     : std_logic_vector(g_WIDTH - 1 downto 0);
      type t_lines is array (0 to g_NR_OF_TU - 1) of line;
      variable hits  : t_lines;
      type t_ints is array (0 to g_NR_OF_TU - 1) of integer;
      variable fired : t_ints := (others => -1);
   begin
      clear_sr <= '1';
      wait until rising_edge(clk);
      clear_sr <= '0';
      write_bytes(g_CFG, clk, wr, wr_data);
      arm <= '1';
      wait until rising_edge(clk);
      arm <= '0';
      for n in 0 to g_SAMPLES - 1 loop
         next_sample(n, lfsr, x);
         trig  <= x;
         valid <= '1';
         wait for 1 ns;
         for i in 0 to g_NR_OF_TU - 1 loop
            if hit(i) = '1' then write(hits(i), character'('1')); else write(hits(i), character'('0')); end if;
            if fire(i) = '1' and fired(i) < 0 then fired(i) := n; end if;
         end loop;
         wait until rising_edge(clk);
         trig_prev <= x;
      end loop;
      valid <= '0';
      file_open(st, fout, g_OUT, write_mode);
      for i in 0 to g_NR_OF_TU - 1 loop
         writeline(fout, hits(i));
         write(l, fired(i));
         writeline(fout, l);
      end loop;
      file_close(fout);
      done <= true;
      wait;
   end process p_run;

end architecture bench;
