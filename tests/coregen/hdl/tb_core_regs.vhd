-- Register bench: an I2C master plays a script of transactions recorded from the program's
-- register classes against the core's I2C slave, register file and identification ROM, and writes
-- the bytes it read.
--
-- Script (g_SCRIPT), one transaction per line, decimal numbers:
--   W n b1 .. bn        write transaction of n bytes, then Stop
--   R n b1 .. bn m      n request bytes, repeated Start, m bytes read (the last not acknowledged), Stop
-- Replies (g_REPLIES): one line per R transaction with the m bytes read; "NACK" for a transaction
-- whose address or a byte was not acknowledged; "END" after the last transaction.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

library work;
use work.vdr_pkg.all;

entity tb_core_regs is
   generic (
      g_SCRIPT       : string  := "script.txt";
      g_REPLIES      : string  := "replies.txt";
      g_NR_OF_CU     : natural := 1;
      g_IPIR_A_WIDTH : natural := 7;
      g_SCL_HALF_NS  : natural := 1250
   );
end entity tb_core_regs;

architecture bench of tb_core_regs is

   constant c_CLK_PERIOD : time := 20 ns;
   constant c_HALF       : time := g_SCL_HALF_NS * 1 ns;

   signal clk     : std_logic := '0';
   signal rst     : std_logic := '1';
   signal scl     : std_logic := 'H';
   signal sda     : std_logic := 'H';
   signal done    : boolean := false;

   signal frame_start, wr_valid, rd_req, rd_valid : std_logic;
   signal wr_data, rd_data, ipir_data             : std_logic_vector(7 downto 0);
   signal ipir_addr                               : std_logic_vector(g_IPIR_A_WIDTH - 1 downto 0);
   signal mem_stat                                : t_unit_image_array(0 to 15) := (others => (others => '0'));

begin

   clk <= not clk after c_CLK_PERIOD / 2 when not done else '0';
   scl <= 'H';
   sda <= 'H';

   i_slave : entity work.i2c_slave
      port map (
         Clk => clk, Rst => rst, SCL => scl, SDA => sda,
         FrameStart => frame_start, WrValid => wr_valid, WrData => wr_data,
         RdReq => rd_req, RdValid => rd_valid, RdData => rd_data);

   i_regs : entity work.vdr_registers
      generic map (g_NR_OF_CU => g_NR_OF_CU, g_IPIR_A_WIDTH => g_IPIR_A_WIDTH)
      port map (
         Clk => clk, Rst => rst,
         FrameStart => frame_start, WrValid => wr_valid, WrData => wr_data,
         RdReq => rd_req, RdValid => rd_valid, RdData => rd_data,
         IpirAddr => ipir_addr, IpirData => ipir_data,
         GtTxCtrl => open, GtPower => open, GtTxStat => x"00", GtRxStat => x"00",
         LoadStatus => open, ClearSR => open, CuReset => open, CuStart => open, CuStop => open,
         CuUncond => open, RunStat => (others => '0'), CfgWr => open, CfgData => open,
         MemCfg => open, MemStat => mem_stat, Dummy => open);

   i_rom : entity work.vdr_ipir_wrapper
      generic map (g_A_WIDTH => g_IPIR_A_WIDTH)
      port map (Clk => clk, Addr => ipir_addr, Data => ipir_data);

   p_master : process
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
         drive_sda('1'); wait for c_HALF / 2;
         drive_scl('1'); wait for c_HALF / 2;
         drive_sda('0'); wait for c_HALF / 2;
         drive_scl('0'); wait for c_HALF / 2;
      end procedure;

      procedure i2c_stop is
      begin
         drive_sda('0'); wait for c_HALF / 2;
         drive_scl('1'); wait for c_HALF / 2;
         drive_sda('1'); wait for c_HALF;
      end procedure;

      procedure i2c_write(b : std_logic_vector(7 downto 0); ack : out boolean) is
      begin
         for i in 7 downto 0 loop
            drive_sda(b(i)); wait for c_HALF / 2;
            drive_scl('1'); wait for c_HALF;
            drive_scl('0'); wait for c_HALF / 2;
         end loop;
         drive_sda('1'); wait for c_HALF / 2;
         drive_scl('1'); wait for c_HALF / 2;
         ack := to_x01(sda) = '0';
         wait for c_HALF / 2;
         drive_scl('0'); wait for c_HALF / 2;
      end procedure;

      procedure i2c_read(b : out std_logic_vector(7 downto 0); last : boolean) is
      begin
         drive_sda('1');
         for i in 7 downto 0 loop
            wait for c_HALF / 2;
            drive_scl('1'); wait for c_HALF / 2;
            b(i) := to_x01(sda);
            wait for c_HALF / 2;
            drive_scl('0'); wait for c_HALF / 2;
         end loop;
         if last then drive_sda('1'); else drive_sda('0'); end if;
         wait for c_HALF / 2;
         drive_scl('1'); wait for c_HALF;
         drive_scl('0'); wait for c_HALF / 2;
         drive_sda('1');
      end procedure;

   begin
      drive_scl('1');
      drive_sda('1');
      wait for 10 * c_CLK_PERIOD;
      rst <= '0';
      wait for 10 * c_CLK_PERIOD;
      file_open(st, script, g_SCRIPT, read_mode);
      assert st = open_ok report "cannot open the script " & g_SCRIPT severity failure;
      file_open(st, replies, g_REPLIES, write_mode);
      assert st = open_ok report "cannot open the replies " & g_REPLIES severity failure;
      while not endfile(script) loop
         readline(script, lin);
         next when lin'length = 0;
         read(lin, kind);
         read(lin, n);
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
            drive_sda('1'); wait for c_HALF / 2;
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
      done <= true;
      wait;
   end process p_master;

end architecture bench;
