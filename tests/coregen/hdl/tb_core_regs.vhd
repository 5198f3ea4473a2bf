-- Register bench: an I2C master plays a script of transactions recorded from the program's
-- register classes (tb_pkg.play_i2c_script) against the core's I2C slave, register file and
-- identification ROM, and writes the bytes it read. The units' run commands are logged to
-- g_COMMANDS, one line per command pulse: "reset u", "start u", "stop u" or "uncond u". The run
-- status reads a fixed pattern, a different nibble per unit: unit 0 SlowClk, unit 1 Oflw, unit 2
-- Uflw, unit 3 SlowClk and Oflw, none for the others.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

library work;
use work.vdr_pkg.all;
use work.tb_pkg.all;

entity tb_core_regs is
   generic (
      g_SCRIPT       : string  := "script.txt";
      g_REPLIES      : string  := "replies.txt";
      g_NR_OF_CU     : natural := 1;
      g_IPIR_A_WIDTH : natural := 7;
      g_SCL_HALF_NS  : natural := 1250;
      g_COMMANDS     : string  := "commands.txt"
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
   signal cu_reset, cu_start, cu_stop, cu_uncond  : std_logic_vector(15 downto 0);
   constant c_RUN_STAT : std_logic_vector(63 downto 0) := x"000000000000" & x"5841";

begin

   clk <= not clk after c_CLK_PERIOD / 2 when not done else '0';
   -- pull-ups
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
         LoadStatus => open, ClearSR => open, CuReset => cu_reset, CuStart => cu_start,
         CuStop => cu_stop, CuUncond => cu_uncond, RunStat => c_RUN_STAT, CfgWr => open, CfgData => open,
         MemCfg => open, MemStat => mem_stat, Dummy => open);

   i_rom : entity work.vdr_ipir_wrapper
      generic map (g_A_WIDTH => g_IPIR_A_WIDTH)
      port map (Clk => clk, Addr => ipir_addr, Data => ipir_data);

   p_commands : process
      file fout : text;
      variable l : line;
      procedure log(name : string; v : std_logic_vector(15 downto 0)) is
      begin
         for u in 0 to 15 loop
            if v(u) = '1' then
               write(l, name);
               write(l, ' ');
               write(l, u);
               writeline(fout, l);
            end if;
         end loop;
      end procedure log;
   begin
      file_open(fout, g_COMMANDS, write_mode);
      while not done loop
         wait until rising_edge(clk) or done;
         log("reset", cu_reset);
         log("start", cu_start);
         log("stop", cu_stop);
         log("uncond", cu_uncond);
      end loop;
      file_close(fout);
      wait;
   end process p_commands;

   p_master : process
   begin
      wait for 10 * c_CLK_PERIOD;
      rst <= '0';
      wait for 10 * c_CLK_PERIOD;
      play_i2c_script(g_SCRIPT, g_REPLIES, c_HALF, scl, sda);
      done <= true;
      wait;
   end process p_master;

end architecture bench;
