-- Control and status of the link transceivers for the register interface (registers 1 and 2 of
-- the core, in the core clock Clk): the transceiver reset, the transmit test pattern and the
-- transmitters' power go out, the lanes' initialisation-done and buffer-error flags come back,
-- each through synchronisers.
--   Ctrl bit 0     reset of the transceivers (held while set)
--   Ctrl bit 1     link up: the lanes carry the core's words (else idle)
--   Ctrl bits 4-2  transmit test pattern (the transceivers' 3-bit PRBS select, 0 = none; bit 5
--                  of the register's 4-bit field is not used by these transceivers)
--   Power bits 3-0 lane mask, bit 4 switch: while bit 4 is set, the transmitters of the lanes
--                  whose mask bit is set are powered down (TxPowerDown). The receiver stays
--                  powered: with a transceiver downstream link it carries the register writes
--                  that power the lanes up again.
--   Status1        bits 3-0 transmit buffer error per lane, bits 7-4 initialisation done per lane
--   Status2        bit 0 receive buffer error, bit 4 receive initialisation done

library ieee;
use ieee.std_logic_1164.all;

entity gt_link_ctrl is
   generic (
      g_NB_LINKS : positive range 1 to 4 := 1
   );
   port (
      Clk         : in  std_logic;
      Ctrl        : in  std_logic_vector(7 downto 0);
      Power       : in  std_logic_vector(7 downto 0);
      Status1     : out std_logic_vector(7 downto 0);
      Status2     : out std_logic_vector(7 downto 0);
      -- Toward the transceivers.
      GtReset     : out std_logic;
      TxClk       : in  std_logic;
      TxLinkUp    : out std_logic;
      TxPrbsSel   : out std_logic_vector(2 downto 0);
      TxPowerDown : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxDone      : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxBufError  : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      RxDone      : in  std_logic;
      RxBufError  : in  std_logic
   );
end entity gt_link_ctrl;

architecture rtl of gt_link_ctrl is

   component resync_pipe is
      generic (
         g_WIDTH  : positive := 1;
         g_STAGES : positive := 2
      );
      port (
         Clk  : in  std_logic;
         DIn  : in  std_logic_vector(g_WIDTH - 1 downto 0);
         DOut : out std_logic_vector(g_WIDTH - 1 downto 0)
      );
   end component resync_pipe;

   signal to_tx   : std_logic_vector(g_NB_LINKS + 3 downto 0);
   signal in_tx   : std_logic_vector(g_NB_LINKS + 3 downto 0);
   signal tx_pd   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal from_gt : std_logic_vector(2 * g_NB_LINKS + 1 downto 0);
   signal in_clk  : std_logic_vector(2 * g_NB_LINKS + 1 downto 0);
   signal tx_err  : std_logic_vector(3 downto 0) := (others => '0');
   signal tx_done : std_logic_vector(3 downto 0) := (others => '0');

begin

   GtReset <= Ctrl(0);

   -- Link up, test pattern and power into the transmit clock. The pattern and power bits change
   -- only while the link is set up from the registers, so they need not arrive in the same clock.
   g_pd : for l in 0 to g_NB_LINKS - 1 generate
      tx_pd(l) <= Power(4) and Power(l);
   end generate g_pd;

   to_tx <= tx_pd & Ctrl(4 downto 2) & Ctrl(1);

   u_to_tx : resync_pipe
      generic map (
         g_WIDTH  => g_NB_LINKS + 4,
         g_STAGES => 2
      )
      port map (
         Clk  => TxClk,
         DIn  => to_tx,
         DOut => in_tx
      );

   TxLinkUp  <= in_tx(0);
   TxPrbsSel   <= in_tx(3 downto 1);
   TxPowerDown <= in_tx(g_NB_LINKS + 3 downto 4);

   from_gt <= RxBufError & RxDone & TxBufError & TxDone;

   u_from_gt : resync_pipe
      generic map (
         g_WIDTH  => 2 * g_NB_LINKS + 2,
         g_STAGES => 2
      )
      port map (
         Clk  => Clk,
         DIn  => from_gt,
         DOut => in_clk
      );

   tx_done(g_NB_LINKS - 1 downto 0) <= in_clk(g_NB_LINKS - 1 downto 0);
   tx_err(g_NB_LINKS - 1 downto 0)  <= in_clk(2 * g_NB_LINKS - 1 downto g_NB_LINKS);

   Status1 <= tx_done & tx_err;
   Status2 <= "000" & in_clk(2 * g_NB_LINKS) & "000" & in_clk(2 * g_NB_LINKS + 1);

end architecture rtl;
