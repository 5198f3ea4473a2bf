-- Simulation models of the vendor cores around the link that the generated core instantiates by
-- component: the receive-message RAM and the transceiver IP (PLLs, reset controller, transmit and
-- receive channels) with the port contract of gt_intf_pkg. They give the core running clocks and
-- ready flags: the PLL passes the reference clock on and locks after a few edges, the reset
-- controller releases the channels once the PLL is locked, the channels' parallel clocks follow
-- the serial clock and the receive data is 0 (no lane is modelled bit by bit here).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_rx_msg_ram is
   port (
      data      : in  std_logic_vector(31 downto 0);
      wraddress : in  std_logic_vector(8 downto 0);
      wrclock   : in  std_logic;
      wren      : in  std_logic;
      rdaddress : in  std_logic_vector(8 downto 0);
      rdclock   : in  std_logic;
      q         : out std_logic_vector(31 downto 0)
   );
end entity vdr_rx_msg_ram;

architecture model of vdr_rx_msg_ram is
   type t_ram is array (0 to 511) of std_logic_vector(31 downto 0);
   signal ram : t_ram;
begin
   p_wr : process (wrclock)
   begin
      if rising_edge(wrclock) and wren = '1' then
         ram(to_integer(unsigned(wraddress))) <= data;
      end if;
   end process p_wr;

   p_rd : process (rdclock)
   begin
      if rising_edge(rdclock) then
         q <= ram(to_integer(unsigned(rdaddress)));
      end if;
   end process p_rd;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_pll_model is
   port (
      pll_powerdown : in  std_logic;
      pll_refclk0   : in  std_logic;
      tx_serial_clk : out std_logic;
      pll_locked    : out std_logic;
      pll_cal_busy  : out std_logic
   );
end entity vdr_xcvr_pll_model;

architecture model of vdr_xcvr_pll_model is
   signal edges : natural range 0 to 8 := 0;
begin
   tx_serial_clk <= pll_refclk0;
   pll_cal_busy  <= '0';
   pll_locked    <= '1' when edges = 8 and pll_powerdown = '0' else '0';
   p_lock : process (pll_refclk0, pll_powerdown)
   begin
      if pll_powerdown = '1' then
         edges <= 0;
      elsif rising_edge(pll_refclk0) and edges < 8 then
         edges <= edges + 1;
      end if;
   end process p_lock;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_atxpll is
   port (
      pll_powerdown : in  std_logic;
      pll_refclk0   : in  std_logic;
      tx_serial_clk : out std_logic;
      pll_locked    : out std_logic;
      pll_cal_busy  : out std_logic
   );
end entity vdr_xcvr_atxpll;

architecture model of vdr_xcvr_atxpll is
begin
   u_pll : entity work.vdr_xcvr_pll_model
      port map (pll_powerdown, pll_refclk0, tx_serial_clk, pll_locked, pll_cal_busy);
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_fpll is
   port (
      pll_powerdown : in  std_logic;
      pll_refclk0   : in  std_logic;
      tx_serial_clk : out std_logic;
      pll_locked    : out std_logic;
      pll_cal_busy  : out std_logic
   );
end entity vdr_xcvr_fpll;

architecture model of vdr_xcvr_fpll is
begin
   u_pll : entity work.vdr_xcvr_pll_model
      port map (pll_powerdown, pll_refclk0, tx_serial_clk, pll_locked, pll_cal_busy);
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_rst is
   port (
      clock              : in  std_logic;
      reset              : in  std_logic;
      pll_powerdown      : out std_logic_vector;
      tx_analogreset     : out std_logic_vector;
      tx_digitalreset    : out std_logic_vector;
      tx_ready           : out std_logic_vector;
      pll_locked         : in  std_logic_vector;
      pll_select         : in  std_logic_vector;
      tx_cal_busy        : in  std_logic_vector;
      rx_analogreset     : out std_logic_vector;
      rx_digitalreset    : out std_logic_vector;
      rx_ready           : out std_logic_vector;
      rx_is_lockedtodata : in  std_logic_vector;
      rx_cal_busy        : in  std_logic_vector
   );
end entity vdr_xcvr_rst;

architecture model of vdr_xcvr_rst is
   signal up : std_logic := '0';
begin
   pll_powerdown   <= (pll_powerdown'range => reset);
   tx_analogreset  <= (tx_analogreset'range => not up);
   tx_digitalreset <= (tx_digitalreset'range => not up);
   tx_ready        <= (tx_ready'range => up);
   rx_analogreset  <= (rx_analogreset'range => not up);
   rx_digitalreset <= (rx_digitalreset'range => not up);
   rx_ready        <= (rx_ready'range => up);

   p_up : process (clock)
   begin
      if rising_edge(clock) then
         if reset = '1' or pll_locked(pll_locked'low) /= '1' then
            up <= '0';
         else
            up <= '1';
         end if;
      end if;
   end process p_up;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_tx is
   port (
      tx_analogreset   : in  std_logic_vector;
      tx_digitalreset  : in  std_logic_vector;
      tx_cal_busy      : out std_logic_vector;
      tx_serial_clk0   : in  std_logic_vector;
      tx_serial_data   : out std_logic_vector;
      tx_coreclkin     : in  std_logic_vector;
      tx_clkout        : out std_logic_vector;
      tx_parallel_data : in  std_logic_vector
   );
end entity vdr_xcvr_tx;

architecture model of vdr_xcvr_tx is
begin
   assert tx_parallel_data'length mod tx_serial_data'length = 0
      report "parallel data is not a whole number of words per channel" severity failure;
   tx_cal_busy    <= (tx_cal_busy'range => '0');
   tx_serial_data <= (tx_serial_data'range => '0');
   tx_clkout      <= tx_serial_clk0;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;

entity vdr_xcvr_rx is
   port (
      rx_analogreset     : in  std_logic_vector;
      rx_digitalreset    : in  std_logic_vector;
      rx_cal_busy        : out std_logic_vector;
      rx_cdr_refclk0     : in  std_logic;
      rx_serial_data     : in  std_logic_vector;
      rx_is_lockedtodata : out std_logic_vector;
      rx_is_lockedtoref  : out std_logic_vector;
      rx_coreclkin       : in  std_logic_vector;
      rx_clkout          : out std_logic_vector;
      rx_parallel_data   : out std_logic_vector
   );
end entity vdr_xcvr_rx;

architecture model of vdr_xcvr_rx is
begin
   rx_cal_busy        <= (rx_cal_busy'range => '0');
   rx_is_lockedtodata <= (rx_is_lockedtodata'range => '1');
   rx_is_lockedtoref  <= (rx_is_lockedtoref'range => '1');
   rx_clkout          <= (rx_clkout'range => rx_cdr_refclk0);
   rx_parallel_data   <= (rx_parallel_data'range => '0');
end architecture model;
