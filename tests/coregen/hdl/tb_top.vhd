-- Bench of the whole generated core (vdr_top_core with the generated configuration package and
-- frontends, models of the memory, ROM and transceiver cores): an I2C master plays the program's
-- register transactions (tb_pkg.play_i2c_script, g_SCRIPT), capture unit 0 samples the bench's
-- source (tb_pkg.next_sample; the trigger bits, then the data bits) in its own clock, and every
-- transmit clock the upstream lanes' words are written to g_OUT (hex, lane 0 first), until the
-- script has ended. With g_SLOW_CLOCK_AT > 0 unit 0's clock stops at that time (microseconds).
-- Unit 1, where the core has it, samples the same kind of source in a clock of its own
-- (g_CU1_PERIOD_NS), and so does unit 2 (g_CU2_PERIOD_NS); with g_ONE_CLOCK all three units sample
-- in unit 0's clock (one signal, so no unit's edge comes a delta later than another's). Every data
-- group of a unit gets the same source. At every I2C Stop g_STOPS gets a line "S n0 n1": the
-- number of samples the sources of units 0 and 1 have presented so far. The core runs on the clock
-- the generated start-up clock (vdr_xcvr_startup_clock, its ratio from the project) divides from the
-- reference clock of period g_REF_PERIOD_PS, as in the wrapper the generator makes.
-- A core whose register road is the downstream lane (c_FULL_DUPLEX = 1) gets the script's
-- transactions as the probe frames them on that lane instead: one 16-bit symbol per word
-- (0xA000 | Last << 9 | First << 8 | byte; a write's bytes, or a read's request bytes followed by
-- one placeholder per byte to read, First on the first word and Last on the last), the idle symbol
-- 0x5A5A between them, least significant bit first, the whole lane delayed by g_DOWN_SLIP bits.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

library work;
use work.vdr_cfg_pkg.all;
use work.tb_pkg.all;

entity tb_top is
   generic (
      g_SCRIPT        : string   := "script.txt";
      g_REPLIES       : string   := "replies.txt";
      g_OUT           : string   := "lanes.txt";
      g_STOPS         : string   := "stops.txt";
      g_SCL_HALF_NS   : positive := 100;
      g_CU_PERIOD_NS  : positive := 40;
      g_CU1_PERIOD_NS : positive := 34;
      g_CU2_PERIOD_NS : positive := 38;
      g_ONE_CLOCK     : boolean  := false;
      g_TX_PERIOD_PS  : positive := 6400;
      g_REF_PERIOD_PS : positive := 10000;
      g_SLOW_CLOCK_AT : natural  := 0;
      g_DOWN_SLIP     : natural  := 0;
      g_ERR_GEN       : natural  := 0
   );
end entity tb_top;

architecture bench of tb_top is

   constant c_T : natural := c_TRIG_PORT_WIDTH(0);
   constant c_D : natural := c_W_DATA_PORT(0) * c_DATA_PORT_WIDTH(0);

   signal ref_clk  : std_logic := '0';
   signal init_clk : std_logic;
   signal tx_clk   : std_logic := '0';
   signal cu_clk   : std_logic_vector(15 downto 0) := (others => '0');
   signal running  : boolean := true;
   signal cu_runs  : boolean := true;
   signal samples0 : natural := 0;
   signal samples1 : natural := 0;
   signal scl      : std_logic := 'H';
   signal sda      : std_logic := 'H';
   signal tx_data  : std_logic_vector(c_LINK_WIDTH * c_GT_TX_DATA_WIDTH - 1 downto 0);
   signal gt_reset : std_logic;
   signal rx_clk   : std_logic := '0';
   signal rx_data  : std_logic_vector(c_GT_RX_DATA_WIDTH - 1 downto 0) := (others => '0');
   signal cu0_trig : a_trig_0 := (others => (others => '0'));
   signal cu0_data : a_data_0 := (others => (others => '0'));
   signal cu1_trig : a_trig_1 := (others => (others => '0'));
   signal cu1_data : a_data_1 := (others => (others => '0'));
   signal cu2_trig : a_trig_2 := (others => (others => '0'));
   signal cu2_data : a_data_2 := (others => (others => '0'));
   signal cu3_trig : a_trig_3 := (others => (others => '0'));
   signal cu3_data : a_data_3 := (others => (others => '0'));
   signal cu4_trig : a_trig_4 := (others => (others => '0'));
   signal cu4_data : a_data_4 := (others => (others => '0'));
   signal cu5_trig : a_trig_5 := (others => (others => '0'));
   signal cu5_data : a_data_5 := (others => (others => '0'));
   signal cu6_trig : a_trig_6 := (others => (others => '0'));
   signal cu6_data : a_data_6 := (others => (others => '0'));
   signal cu7_trig : a_trig_7 := (others => (others => '0'));
   signal cu7_data : a_data_7 := (others => (others => '0'));
   signal cu8_trig : a_trig_8 := (others => (others => '0'));
   signal cu8_data : a_data_8 := (others => (others => '0'));
   signal cu9_trig : a_trig_9 := (others => (others => '0'));
   signal cu9_data : a_data_9 := (others => (others => '0'));
   signal cu10_trig : a_trig_10 := (others => (others => '0'));
   signal cu10_data : a_data_10 := (others => (others => '0'));
   signal cu11_trig : a_trig_11 := (others => (others => '0'));
   signal cu11_data : a_data_11 := (others => (others => '0'));
   signal cu12_trig : a_trig_12 := (others => (others => '0'));
   signal cu12_data : a_data_12 := (others => (others => '0'));
   signal cu13_trig : a_trig_13 := (others => (others => '0'));
   signal cu13_data : a_data_13 := (others => (others => '0'));
   signal cu14_trig : a_trig_14 := (others => (others => '0'));
   signal cu14_data : a_data_14 := (others => (others => '0'));
   signal cu15_trig : a_trig_15 := (others => (others => '0'));
   signal cu15_data : a_data_15 := (others => (others => '0'));

begin

   ref_clk   <= not ref_clk after (g_REF_PERIOD_PS / 2) * 1 ps when running else '0';
   tx_clk    <= not tx_clk after (g_TX_PERIOD_PS / 2) * 1 ps when running else '0';
   rx_clk    <= not rx_clk after 4 ns when running and c_FULL_DUPLEX = 1 else '0';
   g_clocks_apart : if not g_ONE_CLOCK generate
      cu_clk(0) <= not cu_clk(0) after (g_CU_PERIOD_NS / 2) * 1 ns when running and cu_runs else '0';
      cu_clk(1) <= not cu_clk(1) after (g_CU1_PERIOD_NS / 2) * 1 ns when running and c_CU_PRESENCE(1) = '1' else '0';
      cu_clk(2) <= not cu_clk(2) after (g_CU2_PERIOD_NS / 2) * 1 ns when running and c_CU_PRESENCE(2) = '1' else '0';
   end generate g_clocks_apart;
   g_clocks_one : if g_ONE_CLOCK generate
      cu_clk(2 downto 0) <= (others => not cu_clk(0)) after (g_CU_PERIOD_NS / 2) * 1 ns when running and cu_runs
                            else "000";
   end generate g_clocks_one;

   -- pull-ups
   scl <= 'H';
   sda <= 'H';

   p_stop_clock : process
   begin
      if g_SLOW_CLOCK_AT > 0 then
         wait for g_SLOW_CLOCK_AT * 1 us;
         cu_runs <= false;
      end if;
      wait;
   end process p_stop_clock;

   g_source : if c_CU_PRESENCE(0) = '1' generate
      p_source : process (cu_clk(0))
         variable n    : natural := 0;
         variable lfsr : unsigned(31 downto 0) := to_unsigned(1, 32);
         variable x    : std_logic_vector(c_T + c_D - 1 downto 0);
      begin
         if rising_edge(cu_clk(0)) then
            next_sample(n, lfsr, x);
            n := n + 1;
            samples0 <= n;
            for g in cu0_trig'range loop
               cu0_trig(g) <= x(c_T - 1 downto 0);
               if c_D > 0 then
                  cu0_data(g) <= x(c_T + c_D - 1 downto c_T);
               end if;
            end loop;
         end if;
      end process p_source;
   end generate g_source;

   g_source1 : if c_CU_PRESENCE(1) = '1' generate
      constant c_T1 : natural := c_TRIG_PORT_WIDTH(1);
      constant c_D1 : natural := c_W_DATA_PORT(1) * c_DATA_PORT_WIDTH(1);
   begin
      p_source : process (cu_clk(1))
         variable n    : natural := 0;
         variable lfsr : unsigned(31 downto 0) := to_unsigned(1, 32);
         variable x    : std_logic_vector(c_T1 + c_D1 - 1 downto 0);
      begin
         if rising_edge(cu_clk(1)) then
            next_sample(n, lfsr, x);
            n := n + 1;
            samples1 <= n;
            for g in cu1_trig'range loop
               cu1_trig(g) <= x(c_T1 - 1 downto 0);
               if c_D1 > 0 then
                  cu1_data(g) <= x(c_T1 + c_D1 - 1 downto c_T1);
               end if;
            end loop;
         end if;
      end process p_source;
   end generate g_source1;

   g_source2 : if c_CU_PRESENCE(2) = '1' generate
      constant c_T2 : natural := c_TRIG_PORT_WIDTH(2);
      constant c_D2 : natural := c_W_DATA_PORT(2) * c_DATA_PORT_WIDTH(2);
   begin
      p_source : process (cu_clk(2))
         variable n    : natural := 0;
         variable lfsr : unsigned(31 downto 0) := to_unsigned(1, 32);
         variable x    : std_logic_vector(c_T2 + c_D2 - 1 downto 0);
      begin
         if rising_edge(cu_clk(2)) then
            next_sample(n, lfsr, x);
            n := n + 1;
            for g in cu2_trig'range loop
               cu2_trig(g) <= x(c_T2 - 1 downto 0);
               if c_D2 > 0 then
                  cu2_data(g) <= x(c_T2 + c_D2 - 1 downto c_T2);
               end if;
            end loop;
         end if;
      end process p_source;
   end generate g_source2;

   -- The core clock as the generated wrapper makes it: the reference clock through the generated
   -- start-up clock, divided down to at most 249 MHz.
   u_sta_ck : entity work.vdr_xcvr_startup_clock
      port map (RefClk => ref_clk, ArstN => '1', Clk => init_clk, RstN => open);

   u_core : entity work.vdr_top_core
      generic map (g_W_ERR_GEN => g_ERR_GEN, g_METER_WINDOW => 64, g_SCRAMBLE => 1)
      port map (
         cu_Clk => cu_clk,
         cu0_Trig => cu0_trig, cu0_Data => cu0_data,
         cu1_Trig => cu1_trig, cu1_Data => cu1_data,
         cu2_Trig => cu2_trig, cu2_Data => cu2_data,
         cu3_Trig => cu3_trig, cu3_Data => cu3_data,
         cu4_Trig => cu4_trig, cu4_Data => cu4_data,
         cu5_Trig => cu5_trig, cu5_Data => cu5_data,
         cu6_Trig => cu6_trig, cu6_Data => cu6_data,
         cu7_Trig => cu7_trig, cu7_Data => cu7_data,
         cu8_Trig => cu8_trig, cu8_Data => cu8_data,
         cu9_Trig => cu9_trig, cu9_Data => cu9_data,
         cu10_Trig => cu10_trig, cu10_Data => cu10_data,
         cu11_Trig => cu11_trig, cu11_Data => cu11_data,
         cu12_Trig => cu12_trig, cu12_Data => cu12_data,
         cu13_Trig => cu13_trig, cu13_Data => cu13_data,
         cu14_Trig => cu14_trig, cu14_Data => cu14_data,
         cu15_Trig => cu15_trig, cu15_Data => cu15_data,
         cu_EventOut => open,
         SCL => scl, SDA => sda,
         InitClk => init_clk, gt_TxClk => tx_clk, gt_RxClk => rx_clk, gt_TxReady => '1',
         gt_RxReady => '1', gt_TxData => tx_data, gt_RxData => rx_data, gt_Reset => gt_reset);

   -- At each I2C Stop the number of samples each unit's source has presented so far.
   p_stops : process
      file f      : text;
      variable l  : line;
      variable st : file_open_status;
   begin
      file_open(st, f, g_STOPS, write_mode);
      assert st = open_ok report "cannot open " & g_STOPS severity failure;
      wait for 1 ns;   -- the pull-ups settle
      while running loop
         wait until (sda'event and to_x01(sda) = '1' and to_x01(scl) = '1') or not running;
         exit when not running;
         write(l, string'("S "));
         write(l, samples0);
         write(l, ' ');
         write(l, samples1);
         writeline(f, l);
      end loop;
      file_close(f);
      wait;
   end process p_stops;

   g_i2c_road : if c_FULL_DUPLEX = 0 generate
      p_master : process
      begin
         wait for 1 us;
         play_i2c_script(g_SCRIPT, g_REPLIES, g_SCL_HALF_NS * 1 ns, scl, sda);
         running <= false;
         wait;
      end process p_master;
   end generate g_i2c_road;

   g_lane_road : if c_FULL_DUPLEX = 1 generate
      p_lane : process
         constant W       : positive := c_GT_RX_DATA_WIDTH;
         constant c_IDLE  : std_logic_vector(15 downto 0) := x"5A5A";
         file script      : text;
         variable st      : file_open_status;
         variable lin     : line;
         variable kind    : character;
         variable n, m, v : integer;
         -- lane bits not yet sent, the oldest in bit 0
         variable bits    : std_logic_vector(2 * W + 64 - 1 downto 0) := (others => '0');
         variable fill    : natural := 0;

         procedure send(sym : std_logic_vector(15 downto 0)) is
         begin
            bits(fill + 15 downto fill) := sym;
            fill := fill + 16;
            if fill >= W then
               wait until rising_edge(rx_clk);
               rx_data <= bits(W - 1 downto 0);
               bits := std_logic_vector(shift_right(unsigned(bits), W));
               fill := fill - W;
            end if;
         end procedure;

         procedure word(first, last : boolean; b : natural) is
            variable sym : std_logic_vector(15 downto 0) := x"A000";
         begin
            sym(7 downto 0) := std_logic_vector(to_unsigned(b, 8));
            if first then sym(8) := '1'; end if;
            if last then sym(9) := '1'; end if;
            send(sym);
         end procedure;

      begin
         -- the slip: the lane's first bits are idle bits from before
         for i in 0 to g_DOWN_SLIP - 1 loop
            bits(i) := c_IDLE(i mod 16);
         end loop;
         fill := g_DOWN_SLIP;
         for i in 1 to 64 loop
            send(c_IDLE);
         end loop;
         file_open(st, script, g_SCRIPT, read_mode);
         assert st = open_ok report "cannot open the script " & g_SCRIPT severity failure;
         while not endfile(script) loop
            readline(script, lin);
            next when lin'length = 0;
            read(lin, kind);
            read(lin, n);
            if kind = 'P' then
               for i in 1 to n * 1000 / 8 * (W / 16) loop   -- n us of idles, a lane word every 8 ns
                  send(c_IDLE);
               end loop;
               next;
            end if;
            if kind = 'R' then
               for i in 1 to n loop
                  read(lin, v);
                  word(i = 1, false, v);
               end loop;
               read(lin, m);
               for i in 1 to m loop
                  word(false, i = m, 0);
               end loop;
            else
               for i in 1 to n loop
                  read(lin, v);
                  word(i = 1, i = n, v);
               end loop;
            end if;
            for i in 1 to 8 loop
               send(c_IDLE);
            end loop;
         end loop;
         file_close(script);
         for i in 1 to 2000 loop
            send(c_IDLE);
         end loop;
         running <= false;
         wait;
      end process p_lane;
   end generate g_lane_road;

   p_record : process
      file f      : text;
      variable l  : line;
      variable st : file_open_status;
   begin
      file_open(st, f, g_OUT, write_mode);
      assert st = open_ok report "cannot open " & g_OUT severity failure;
      while running loop
         wait until rising_edge(tx_clk) or not running;
         exit when not running;
         for i in 0 to c_LINK_WIDTH - 1 loop
            hwrite(l, tx_data((i + 1) * c_GT_TX_DATA_WIDTH - 1 downto i * c_GT_TX_DATA_WIDTH));
            if i < c_LINK_WIDTH - 1 then
               write(l, ' ');
            end if;
         end loop;
         writeline(f, l);
      end loop;
      file_close(f);
      wait;
   end process p_record;

end architecture bench;
