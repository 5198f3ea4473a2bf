-- Capture bench: one capture unit with its local memory and pointer FIFO (the vendor models,
-- <Depth> rows) and the core's memory reader, fed by the bench's sample source (bits 0-15 the
-- sample index, the bits above from a 32-bit Galois LFSR, taps 0x80200003, seed 1). The bytes the
-- program's IPCaptureCtrl sent go into the core's configuration register, the ones IPMemoryCtrl
-- sent form the memory-controller image, and the core's loader shifts both into the unit's chain;
-- the unit is then
-- started (optionally unconditionally) and read at full rate in the core clock, which runs apart
-- from the sampling clock. Output, one line each:
--   A n      the unit armed; sample n is the first its memory control sees
--   T n      the memory control took sample n as the segment's trigger
--   V n      the unit's trigger output (EventOut) rose at the edge that took sample n
--   v n      it fell at the edge that took sample n
--   R hex    a row
--   S        segment end
--   E count  capture end with the rows of the ended segments
--   O        (after E) the unit reported rows lost for want of memory
-- With g_READ_EVERY = k the reader may read only on every k-th core clock. With g_RESTART_AT = n
-- the capture is started again when sample n is presented (after a Reset with g_RESTART_RESET),
-- with the reader at full rate from then on; a line "X" marks the restart.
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
      g_COUNTER_WIDTH : natural  := 0;
      g_QUALIFY       : boolean  := false;
      g_D_BITS        : positive := 8;
      g_W_BITS        : positive := 4;
      g_READ_EVERY    : positive := 1;
      g_RESTART_AT    : integer  := -1;
      g_RESTART_RESET : boolean  := false;
      -- the first bit of each probe, '1' at character k + 1 for bit k
      g_COND_START    : string   := ""
   );
end entity tb_capture;

architecture bench of tb_capture is

   constant P       : natural := f_nr_of_bits(<Depth> - 1);
   constant PW      : natural := f_nr_of_bits(<Depth> / 16) + 12;
   constant T       : natural := 1 + boolean'pos(g_QUALIFY);
   constant c_BITS  : natural := f_cfg_offset(f_total, 1, g_TRIG_WIDTH, g_COUNTER_WIDTH, T, 1,
                                              false, g_QUALIFY);
   constant c_BYTES : natural := (c_BITS + 7) / 8;
   constant c_MBITS : natural := g_D_BITS + (g_D_BITS + P - 2) + g_W_BITS + 2;

   signal clk, core_clk : std_logic := '0';
   signal finished  : boolean := false;
   signal cfg_data, cfg_shift, cfg_load : std_logic := '0';
   signal clear_sr, wr, load, busy : std_logic := '0';
   signal wr_data   : std_logic_vector(7 downto 0) := (others => '0');
   signal cfg_reg   : std_logic_vector(8 * c_BYTES - 1 downto 0);
   signal mem_image : std_logic_vector(c_MBITS - 1 downto 0) := (others => '0');
   signal arm, uncond, stop : std_logic := '0';
   signal trig      : std_logic_vector(g_TRIG_WIDTH - 1 downto 0) := (others => '0');
   signal store, ptr_wr, ptr_full, ptr_rd, ptr_empty : std_logic;
   signal wr_addr, rd_addr : std_logic_vector(P - 1 downto 0);
   signal rd_pos    : std_logic_vector(P downto 0);
   signal ptr_in, ptr_out : std_logic_vector(PW - 1 downto 0);
   signal rd_data   : std_logic_vector(g_TRIG_WIDTH - 1 downto 0);
   signal state     : std_logic_vector(2 downto 0);
   signal event_out : std_logic;
   signal out_valid, seg_end, cap_end : std_logic;
   signal out_row   : std_logic_vector(g_TRIG_WIDTH - 1 downto 0);
   signal out_count : unsigned(31 downto 0);
   signal started   : std_logic := '0';
   signal ready, oflw : std_logic := '1';
   signal reset     : std_logic := '0';
   signal n_now     : integer := 0;
   file fout        : text;

begin

   clk      <= not clk after 5 ns when not finished else '0';
   core_clk <= not core_clk after 3 ns when not finished else '0';

   i_cfg : entity work.vdr_shift_reg
      generic map (g_NR_OF_BYTES => c_BYTES)
      port map (Clk => core_clk, ClearSR => clear_sr, Wr => wr, Data => wr_data, Cfg => cfg_reg);

   i_load : entity work.vdr_shift_reg_rd
      generic map (g_CFG_BITS => 8 * c_BYTES, g_MEM_BITS => c_MBITS)
      port map (Clk => core_clk, Rst => '0', Load => load, Cfg => cfg_reg, MemCfg => mem_image,
                CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Busy => busy);

   i_cu : entity work.vdr_capture_unit
      generic map (
         g_NB_GROUPS => 1, g_TRIG_WIDTH => g_TRIG_WIDTH, g_CFG_BYTES => c_BYTES,
         g_W_EVENT_CNT => boolean'pos(g_COUNTER_WIDTH > 0), g_EVENT_CNT_W => g_COUNTER_WIDTH,
         g_W_VALID_EVENT => boolean'pos(g_QUALIFY), g_ADDR_WIDTH => P,
         g_CAPTURES_WIDTH => g_W_BITS, g_RUN_LEN_WIDTH => g_D_BITS, g_NR_OF_CU => 1,
         g_PTR_WIDTH => PW, g_COND_START => cond_marks(g_COND_START, g_TRIG_WIDTH))
      port map (
         Clk => clk, TrigIn => trig, GroupSel => open, Store => store, WrAddr => wr_addr,
         PtrWr => ptr_wr, PtrData => ptr_in, PtrFull => ptr_full, ExtIn => (others => '0'),
         EventOut => event_out, StateCode => state, CoreClk => core_clk, CoreRst => '0',
         CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
         Uncond => uncond, Stop => stop, Reset => reset, RdPos => rd_pos, Armed => open,
         Triggered => open, Done => open, Oflw => oflw);

   i_mem : entity work.vdr_mem_cu_<Depth>
      port map (data => trig, wraddress => wr_addr, wrclock => clk, wren => store,
                rdaddress => rd_addr, rdclock => core_clk, q => rd_data);

   i_ptr : entity work.vdr_pointer_fifo_<Depth>
      port map (data => ptr_in, wrclk => clk, wrreq => ptr_wr, wrfull => ptr_full,
                rdclk => core_clk, rdreq => ptr_rd, q => ptr_out, rdempty => ptr_empty);

   i_rd : entity work.vdr_mem_read
      generic map (g_ADDR_WIDTH => P, g_ROW_WIDTH => g_TRIG_WIDTH, g_PTR_WIDTH => PW)
      port map (
         Clk => core_clk, Rst => reset, Start => arm, PtrEmpty => ptr_empty, PtrRdEn => ptr_rd,
         PtrData => ptr_out, MemRdAddr => rd_addr, MemRdData => rd_data, RdPos => rd_pos,
         OutReady => ready, OutValid => out_valid, OutRow => out_row, OutSegEnd => seg_end,
         OutCaptureEnd => cap_end, OutCount => out_count);

   -- Core side: configure through the registers and the loader, start, stop, and log what the
   -- reader gives.
   p_core : process
      variable mbits  : std_logic_vector(c_MBITS - 1 downto 0);
      variable l      : line;
      variable st     : file_open_status;
      variable cycle  : natural := 0;
      variable restarted : boolean := false;
   begin
      file_open(st, fout, g_OUT, write_mode);
      clear_sr <= '1';
      wait until rising_edge(core_clk);
      clear_sr <= '0';
      write_bytes(g_CFG, core_clk, wr, wr_data);
      read_bits(g_MEMCFG, mbits);
      mem_image <= mbits;
      load      <= '1';
      wait until rising_edge(core_clk);
      load <= '0';
      wait until rising_edge(core_clk) and busy = '0';
      arm <= '1';
      if g_UNCOND then uncond <= '1'; end if;
      wait until rising_edge(core_clk);
      arm     <= '0';
      uncond  <= '0';
      started <= '1';
      loop
         wait until rising_edge(core_clk);
         stop <= '1' when g_STOP_AT >= 0 and n_now = g_STOP_AT else '0';
         cycle := cycle + 1;
         ready <= '1' when cycle mod g_READ_EVERY = 0 or restarted else '0';
         arm   <= '0';
         reset <= '0';
         if not restarted and g_RESTART_AT >= 0 and n_now >= g_RESTART_AT then
            restarted := true;
            if g_RESTART_RESET then
               reset <= '1';
               wait until rising_edge(core_clk);
               reset <= '0';
               wait until rising_edge(core_clk);
            end if;
            arm <= '1';
            write(l, string'("X"));
            writeline(fout, l);
         end if;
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
            if oflw = '1' then
               write(l, string'("O"));
               writeline(fout, l);
            end if;
            exit;
         end if;
         exit when n_now >= g_MAX_SAMPLES;
      end loop;
      file_close(fout);
      finished <= true;
      wait;
   end process p_core;

   -- Sampling side: the source, and the sample at which the memory control armed.
   p_samples : process
      variable l          : line;
      variable lfsr       : unsigned(31 downto 0) := to_unsigned(1, 32);
      variable x          : std_logic_vector(g_TRIG_WIDTH - 1 downto 0);
      variable prev_state : std_logic_vector(2 downto 0) := "000";
      variable prev_event : std_logic := '0';
      variable n          : integer := 0;
   begin
      wait until started = '1';
      while n < g_MAX_SAMPLES and not finished loop
         next_sample(n, lfsr, x);
         trig <= x;
         wait until rising_edge(clk);
         wait for 1 ns;
         if state = "001" and prev_state /= "001" then
            -- The next edge's sample is the one presented next.
            write(l, string'("A "));
            write(l, n + 1);
            writeline(fout, l);
         end if;
         if state = "011" and prev_state /= "011" then
            write(l, string'("T "));
            write(l, n);
            writeline(fout, l);
         end if;
         if event_out /= prev_event then
            if event_out = '1' then
               write(l, string'("V "));
            else
               write(l, string'("v "));
            end if;
            write(l, n);
            writeline(fout, l);
         end if;
         prev_state := state;
         prev_event := event_out;
         n := n + 1;
         n_now <= n;
      end loop;
      wait;
   end process p_samples;

end architecture bench;
