-- Bench of the core's link on Xilinx parts with the generated packages of one project and the
-- primitive models: after a transceiver reset from register 1, every upstream lane must report
-- its initialisation done, no lane a buffer error, and with a transceiver downstream link the
-- receiver must be done and aligned on the downstream lane's idle symbols. It ends with
-- std.env.finish on success and fails (severity failure) on a timeout.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_cfg_pkg.all;
use work.gt_pkg.all;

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
         Status1          => status1,
         Status2          => status2,
         TxClk            => tx_clk,
         TxLinkUp         => open,
         RxClk            => open,
         RxSymbols        => open,
         RxLocked         => rx_locked
      );

   p_check : process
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
      std.env.finish;
   end process p_check;

   p_timeout : process
   begin
      wait for g_TIMEOUT + 50 us;
      assert false report "bench timed out" severity failure;
      wait;
   end process p_timeout;

end architecture bench;
