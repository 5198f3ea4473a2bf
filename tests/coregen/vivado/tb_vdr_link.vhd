-- Bench of the core's link on Xilinx parts with the generated packages of one project and the
-- primitive models: after a transceiver reset from register 1, every upstream lane must report
-- its initialisation done, no lane a buffer error, and with a transceiver downstream link the
-- receiver must be done and aligned on the downstream lane's idle symbols. Then register 1's
-- test pattern PRBS-7 must reach every lane's transmitter, and on 7-series parts register 2 must
-- power down the transmitters of its lane mask, and only those, while its switch bit is set. It
-- ends with std.env.finish on success and fails (severity failure) on a timeout.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_cfg_pkg.all;
use work.gt_pkg.all;
use work.gt_refclk_pkg.all;

entity tb_vdr_link is
   generic (
      g_TIMEOUT : time := 400 us
   );
end entity tb_vdr_link;

architecture bench of tb_vdr_link is

   constant c_REF_HALF : time := 500 ns / c_SIM_GT_REFCLK;
   constant c_LANES    : std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '1');

   signal refclk   : std_logic := '0';
   signal init_clk : std_logic;
   signal init_rst : std_logic;
   signal ctrl     : std_logic_vector(7 downto 0) := x"01";
   signal power    : std_logic_vector(7 downto 0) := x"00";
   signal status1  : std_logic_vector(7 downto 0);
   signal status2  : std_logic_vector(7 downto 0);
   signal tx_clk   : std_logic;
   signal rx_locked : std_logic;
   signal tx_p, tx_n : std_logic_vector(c_LINK_WIDTH - 1 downto 0);

begin

   refclk <= not refclk after c_REF_HALF;

   u_lnk : entity work.vdr_link
      generic map (
         g_NB_LINKS        => c_LINK_WIDTH,
         g_TX_WIDTH        => c_GT_TX_DATA_WIDTH,
         g_RX_WIDTH        => c_GT_RX_DATA_WIDTH,
         g_FULL_DUPLEX     => c_FULL_DUPLEX,
         g_REFCLK_FROM_BUF => c_REFCLK_FROM_BUF,
         g_STARTUP_CYCLES  => 64
      )
      port map (
         RefClk_p         => refclk,
         RefClk_n         => not refclk,
         RefClk_buf_o     => '0',
         RefClk_buf_odiv2 => '0',
         RefClkBufOut     => open,
         RefClkODiv2Out   => open,
         RefClkCESyncOut  => open,
         RefClkClrSyncOut => open,
         TX_p             => tx_p,
         TX_n             => tx_n,
         RX_p             => tx_p,
         RX_n             => tx_n,
         InitClk          => init_clk,
         InitRst          => init_rst,
         Ctrl             => ctrl,
         Power            => power,
         Status1          => status1,
         Status2          => status2,
         TxClk            => tx_clk,
         TxLinkUp         => open,
         RxClk            => open,
         RxSymbols        => open,
         RxLocked         => rx_locked
      );

   p_check : process
      type t_legs is array (0 to 63) of std_logic_vector(c_LINK_WIDTH - 1 downto 0);
      variable legs : t_legs;
      variable ones : natural;
      procedure wait_clocks(n : positive) is
      begin
         for i in 1 to n loop
            wait until rising_edge(init_clk);
         end loop;
      end procedure wait_clocks;
   begin
      wait until init_rst = '0';
      -- Transceiver reset over the registers, then released.
      for i in 1 to 32 loop
         wait until rising_edge(init_clk);
      end loop;
      ctrl <= x"00";
      wait until status1(4 + c_LINK_WIDTH - 1 downto 4) = c_LANES
         and (c_FULL_DUPLEX = 0 or (status2(4) = '1' and rx_locked = '1'))
         for g_TIMEOUT;
      assert status1(4 + c_LINK_WIDTH - 1 downto 4) = c_LANES
         report "lanes not initialised: status " & to_hstring(status1) severity failure;
      assert c_FULL_DUPLEX = 0 or status2(4) = '1' report "downstream receiver not initialised" severity failure;
      assert c_FULL_DUPLEX = 0 or rx_locked = '1' report "downstream symbols not aligned" severity failure;
      -- Let the words run through the lanes for a while.
      for i in 1 to 256 loop
         wait until rising_edge(init_clk);
      end loop;
      assert status1(3 downto 0) = x"0" report "transmit buffer error: status " & to_hstring(status1) severity failure;
      report "LINK UP";

      -- Test pattern PRBS-7 (register 1 bits 5-2 = 1): each lane's positive leg, sampled once a
      -- word clock (every bit, or every second one: the same sequence), follows x^7 + x^6 + 1.
      ctrl <= x"04";
      wait_clocks(32);
      for i in 1 to 8 loop
         wait until rising_edge(tx_clk);
      end loop;
      for i in 0 to 63 loop
         wait until rising_edge(tx_clk);
         legs(i) := tx_p;
      end loop;
      for l in 0 to c_LINK_WIDTH - 1 loop
         ones := 0;
         for i in 0 to 63 loop
            if legs(i)(l) = '1' then
               ones := ones + 1;
            end if;
            if i >= 7 then
               assert legs(i)(l) = (legs(i - 6)(l) xor legs(i - 7)(l))
                  report "lane " & integer'image(l) & ": no PRBS-7 at bit " & integer'image(i) severity failure;
            end if;
         end loop;
         assert ones > 8 and ones < 56 report "lane " & integer'image(l) & ": no test pattern" severity failure;
      end loop;
      ctrl <= x"00";
      report "TEST PATTERN";

      -- Transmitter power (register 2: bits 3-0 lane mask, bit 4 switch): the masked lanes' legs
      -- both go low while the switch is set; the other lanes keep running.
      if c_GT_FAMILY = 0 then
         power <= x"11";
         wait_clocks(32);
         for l in 0 to c_LINK_WIDTH - 1 loop
            if l = 0 then
               assert tx_p(l) = '0' and tx_n(l) = '0' report "lane 0 not powered down" severity failure;
            else
               assert tx_p(l) /= tx_n(l) report "lane " & integer'image(l) & " powered down" severity failure;
            end if;
         end loop;
         power <= x"01";
         wait_clocks(32);
         assert tx_p(0) /= tx_n(0) report "lane 0 not powered up by the switch" severity failure;
         report "TRANSMITTER POWER";
      end if;
      std.env.finish;
   end process p_check;

   p_timeout : process
   begin
      wait for g_TIMEOUT + 50 us;
      assert false report "bench timed out" severity failure;
      wait;
   end process p_timeout;

end architecture bench;
