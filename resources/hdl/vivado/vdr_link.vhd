-- The debug core's link on Xilinx parts: the register road downstream (u_dwn: I2C slave or
-- downstream lane), the frame side (u_frm: frame sources, arbiter, encoder, error generator,
-- upstream lanes), the link transceivers (u_gt: gt_link of the part's family), the free-running
-- core clock divided from the reference clock (u_initclk), the user clocks of both directions
-- (u_txusrclk, u_rxusrclk), the start-up wait and the symbol alignment of the downstream lane; the
-- transceivers answer registers 1 and 2 (Ctrl and Power written, Status1 and Status2 read).
--   InitClk    the core's free-running clock; InitRst holds the core's logic until start-up
--   TxClk      the clock of the upstream words (one word of g_TX_WIDTH bits per lane, lane 0 in
--              the low bits); TxLinkUp is register 1's link-up bit in TxClk
--   RxClk      the clock of the downstream lane's aligned symbols (RxSymbols, valid with RxLocked)
-- The ports of transceivers that sit beside the core (Gt*) are not used here.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;
use work.gt_refclk_pkg.all;
use work.vdr_pkg.all;

entity vdr_link is
   generic (
      g_W_ERR_GEN       : natural range 0 to 1 := 0;
      g_SCRAMBLE        : natural range 0 to 1 := 1;
      g_NB_LINKS        : positive range 1 to 4 := 1;
      g_TX_WIDTH        : positive := 32;
      g_RX_WIDTH        : positive := 32;
      g_FULL_DUPLEX     : natural range 0 to 1 := 0;
      g_REFCLK_FROM_BUF : natural range 0 to 1 := 0;
      -- Clocks of InitClk from start-up until InitRst is released.
      g_STARTUP_CYCLES  : positive := 1024
   );
   port (
      RefClk_p         : in  std_logic;
      RefClk_n         : in  std_logic;
      RefClk_buf_o     : in  std_logic;
      RefClk_buf_odiv2 : in  std_logic;
      RefClkBufOut     : out std_logic;
      RefClkODiv2Out   : out std_logic;
      RefClkCESyncOut  : out std_logic;
      RefClkClrSyncOut : out std_logic;
      TX_p             : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TX_n             : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      RX_p             : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      RX_n             : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      GtInitClk        : in    std_logic := '0';
      GtTxClk          : in    std_logic := '0';
      GtRxClk          : in    std_logic := '0';
      GtTxReady        : in    std_logic := '0';
      GtRxReady        : in    std_logic := '0';
      GtTxData         : out   std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
      GtRxData         : in    std_logic_vector(g_RX_WIDTH - 1 downto 0) := (others => '0');
      GtReset          : out   std_logic;
      InitClk          : out   std_logic;
      InitRst          : out   std_logic;
      Rst              : in    std_logic := '0';
      Ctrl             : in    std_logic_vector(7 downto 0);
      Power            : in    std_logic_vector(7 downto 0) := (others => '0');
      Status1          : out   std_logic_vector(7 downto 0);
      Status2          : out   std_logic_vector(7 downto 0);
      -- register road
      SCL              : in    std_logic := '1';
      SDA              : inout std_logic := 'Z';
      FrameStart       : out   std_logic;
      WrValid          : out   std_logic;
      WrData           : out   std_logic_vector(7 downto 0);
      RdReq            : out   std_logic;
      RdValid          : in    std_logic := '0';
      RdData           : in    std_logic_vector(7 downto 0) := (others => '0');
      -- frames of the capture units
      CuReq            : in    std_logic_vector(15 downto 0) := (others => '0');
      CuKind           : in    t_frame_kind_array(0 to 15) := (others => (others => '0'));
      CuLen            : in    t_frame_len_array(0 to 15) := (others => (others => '0'));
      CuData           : in    t_link_word_array(0 to 15) := (others => (others => '0'));
      CuRd             : out   std_logic_vector(15 downto 0);
      CuDone           : out   std_logic_vector(15 downto 0);
      -- the link's clocks, for benches
      TxClk            : out   std_logic;
      TxLinkUp         : out   std_logic;
      RxClk            : out   std_logic;
      RxSymbols        : out   std_logic_vector(g_RX_WIDTH - 1 downto 0);
      RxLocked         : out   std_logic
   );
end entity vdr_link;

architecture rtl of vdr_link is

   component gt_link is
      generic (
         g_NB_LINKS        : positive range 1 to 4 := 1;
         g_TX_WIDTH        : positive := 32;
         g_RX_WIDTH        : positive := 32;
         g_FULL_DUPLEX     : natural range 0 to 1 := 0;
         g_REFCLK_FROM_BUF : natural range 0 to 1 := 0
      );
      port (
         RefClk_p         : in  std_logic;
         RefClk_n         : in  std_logic;
         RefClk_buf_o     : in  std_logic;
         RefClk_buf_odiv2 : in  std_logic;
         RefClkBufOut     : out std_logic;
         RefClkODiv2Out   : out std_logic;
         RefClkCESyncOut  : out std_logic;
         RefClkClrSyncOut : out std_logic;
         RefClkFabric     : out std_logic;
         FreeRunClk       : in  std_logic;
         StartupReady     : in  std_logic;
         Ctrl             : in  std_logic_vector(7 downto 0);
         Power            : in  std_logic_vector(7 downto 0);
         Status1          : out std_logic_vector(7 downto 0);
         Status2          : out std_logic_vector(7 downto 0);
         TxP              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         TxN              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         RxP              : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         RxN              : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         -- Transmit side: words in TxUsrClk2.
         TxOutClk         : out std_logic;
         TxUsrClk         : in  std_logic;
         TxUsrClk2        : in  std_logic;
         TxUsrClkLocked   : in  std_logic;
         TxUsrClkReset    : out std_logic;
         TxData           : in  std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
         -- The clock in which the core writes its words, its link-up bit and the errors of the
         -- buffer that takes the words across to TxUsrClk2 (if any).
         TxWordClk        : in  std_logic;
         TxLinkUp         : out std_logic;
         TxFifoError      : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         -- Receive side (downstream lane): words in RxUsrClk2.
         RxOutClk         : out std_logic;
         RxUsrClk         : in  std_logic;
         RxUsrClk2        : in  std_logic;
         RxUsrClkLocked   : in  std_logic;
         RxUsrClkReset    : out std_logic;
         RxData           : out std_logic_vector(g_RX_WIDTH - 1 downto 0)
      );
   end component gt_link;

   component vdr_freerun_clock is
      generic (
         g_DIV_RATIO : positive := 1
      );
      port (
         I   : in  std_logic;
         CLR : in  std_logic;
         O   : out std_logic
      );
   end component vdr_freerun_clock;

   component user_clock is
      generic (
         g_DIV_RATIO : positive range 1 to 2 := 1;
         g_GATED     : natural range 0 to 1 := 0;
         g_PERIOD    : real := 6.4
      );
      port (
         I      : in  std_logic;
         CLR    : in  std_logic;
         O      : out std_logic;
         O2     : out std_logic;
         OW     : out std_logic;
         Locked : out std_logic
      );
   end component user_clock;

   component startup_clock is
      generic (
         g_WAIT_CYCLES : positive := 64
      );
      port (
         Clk   : out std_logic;
         Ready : out std_logic
      );
   end component startup_clock;

   component vdr_tx_buffer is
      generic (
         g_NB_LINKS : positive := 1;
         g_WIDTH    : positive := 64
      );
      port (
         Rst    : in  std_logic;
         WrClk  : in  std_logic;
         WrData : in  std_logic_vector(g_NB_LINKS * g_WIDTH - 1 downto 0);
         RdClk  : in  std_logic;
         RdData : out std_logic_vector(g_NB_LINKS * g_WIDTH - 1 downto 0);
         Error  : out std_logic_vector(g_NB_LINKS - 1 downto 0)
      );
   end component vdr_tx_buffer;

   component gt_rx_align is
      generic (
         g_WIDTH : positive := 32
      );
      port (
         Clk     : in  std_logic;
         Rst     : in  std_logic;
         RxData  : in  std_logic_vector(g_WIDTH - 1 downto 0);
         Symbols : out std_logic_vector(g_WIDTH - 1 downto 0);
         Locked  : out std_logic
      );
   end component gt_rx_align;

   -- The transmit words cross through vdr_tx_buffer where the user clocks are gated behind a PLL
   -- (7-series lanes with 64-bit words).
   constant c_TX_BUFFER : boolean := c_KEEP_GT_WIDTH = 1 and c_TX_USRCLK_DIV_RATIO = 2;

   signal ref_fabric     : std_logic;
   signal init_clk       : std_logic;
   signal startup_ready  : std_logic;
   signal init_rst_sync  : std_logic_vector(1 downto 0) := (others => '1');
   signal tx_outclk      : std_logic;
   signal tx_usrclk      : std_logic;
   signal tx_usrclk2     : std_logic;
   signal tx_wordclk     : std_logic;
   signal tx_locked      : std_logic;
   signal tx_clk_reset   : std_logic;
   signal tx_gt_data     : std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
   signal tx_fifo_error  : std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '0');
   signal rx_outclk      : std_logic;
   signal rx_usrclk      : std_logic := '0';
   signal rx_usrclk2     : std_logic := '0';
   signal rx_locked      : std_logic := '0';
   signal rx_clk_reset   : std_logic;
   signal rx_data        : std_logic_vector(g_RX_WIDTH - 1 downto 0);
   signal rx_symbols     : std_logic_vector(g_RX_WIDTH - 1 downto 0) := (others => '0');
   signal status1_i      : std_logic_vector(7 downto 0);
   signal status2_i      : std_logic_vector(7 downto 0);
   signal core_rst       : std_logic;
   signal tx_words       : std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
   signal tx_ready       : std_logic;
   signal rx_overflow    : std_logic;
   signal reply_valid    : std_logic;
   signal reply_byte     : std_logic_vector(7 downto 0);
   signal reply_end      : std_logic;

begin

   u_gt : gt_link
      generic map (
         g_NB_LINKS        => g_NB_LINKS,
         g_TX_WIDTH        => g_TX_WIDTH,
         g_RX_WIDTH        => g_RX_WIDTH,
         g_FULL_DUPLEX     => g_FULL_DUPLEX,
         g_REFCLK_FROM_BUF => g_REFCLK_FROM_BUF
      )
      port map (
         RefClk_p         => RefClk_p,
         RefClk_n         => RefClk_n,
         RefClk_buf_o     => RefClk_buf_o,
         RefClk_buf_odiv2 => RefClk_buf_odiv2,
         RefClkBufOut     => RefClkBufOut,
         RefClkODiv2Out   => RefClkODiv2Out,
         RefClkCESyncOut  => RefClkCESyncOut,
         RefClkClrSyncOut => RefClkClrSyncOut,
         RefClkFabric     => ref_fabric,
         FreeRunClk       => init_clk,
         StartupReady     => startup_ready,
         Ctrl             => Ctrl,
         Power            => Power,
         Status1          => status1_i,
         Status2          => status2_i,
         TxP              => TX_p,
         TxN              => TX_n,
         RxP              => RX_p,
         RxN              => RX_n,
         TxOutClk         => tx_outclk,
         TxUsrClk         => tx_usrclk,
         TxUsrClk2        => tx_usrclk2,
         TxUsrClkLocked   => tx_locked,
         TxUsrClkReset    => tx_clk_reset,
         TxData           => tx_gt_data,
         TxWordClk        => tx_wordclk,
         TxLinkUp         => TxLinkUp,
         TxFifoError      => tx_fifo_error,
         RxOutClk         => rx_outclk,
         RxUsrClk         => rx_usrclk,
         RxUsrClk2        => rx_usrclk2,
         RxUsrClkLocked   => rx_locked,
         RxUsrClkReset    => rx_clk_reset,
         RxData           => rx_data
      );

   -- The core's free-running clock.
   u_initclk : vdr_freerun_clock
      generic map (
         g_DIV_RATIO => c_CLK_DIV_RATIO
      )
      port map (
         I   => ref_fabric,
         CLR => '0',
         O   => init_clk
      );

   InitClk <= init_clk;

   -- Start-up wait: on the configuration oscillator where the part's sources have it, else
   -- counted in the free-running clock.
   g_startup : if c_GT_FAMILY /= 2 generate
      u_startup : startup_clock
         generic map (
            g_WAIT_CYCLES => 64
         )
         port map (
            Clk   => open,
            Ready => startup_ready
         );
   end generate g_startup;

   g_startup_count : if c_GT_FAMILY = 2 generate
      signal cnt   : natural range 0 to g_STARTUP_CYCLES - 1 := 0;
      signal ready : std_logic := '0';
   begin
      p_count : process (init_clk)
      begin
         if rising_edge(init_clk) then
            if cnt = g_STARTUP_CYCLES - 1 then
               ready <= '1';
            else
               cnt <= cnt + 1;
            end if;
         end if;
      end process p_count;
      startup_ready <= ready;
   end generate g_startup_count;

   p_init_rst : process (init_clk, startup_ready)
   begin
      if startup_ready = '0' then
         init_rst_sync <= (others => '1');
      elsif rising_edge(init_clk) then
         init_rst_sync <= init_rst_sync(0) & '0';
      end if;
   end process p_init_rst;

   InitRst <= init_rst_sync(1);

   -- User clocks of the transmit direction.
   u_txusrclk : user_clock
      generic map (
         g_DIV_RATIO => c_TX_USRCLK_DIV_RATIO,
         g_GATED     => c_TX_USRCLK_GATED,
         g_PERIOD    => c_TX_OUTCLK_PERIOD
      )
      port map (
         I      => tx_outclk,
         CLR    => tx_clk_reset,
         O      => tx_usrclk,
         O2     => tx_usrclk2,
         OW     => tx_wordclk,
         Locked => tx_locked
      );

   TxClk <= tx_wordclk;

   g_tx_buffer : if c_TX_BUFFER generate
      u_tx_buf : vdr_tx_buffer
         generic map (
            g_NB_LINKS => g_NB_LINKS,
            g_WIDTH    => g_TX_WIDTH
         )
         port map (
            Rst    => tx_clk_reset,
            WrClk  => tx_wordclk,
            WrData => tx_words,
            RdClk  => tx_usrclk2,
            RdData => tx_gt_data,
            Error  => tx_fifo_error
         );
   end generate g_tx_buffer;

   g_tx_direct : if not c_TX_BUFFER generate
      tx_gt_data <= tx_words;
   end generate g_tx_direct;

   -- User clocks and symbol alignment of the downstream lane.
   g_rx : if g_FULL_DUPLEX = 1 generate
      u_rxusrclk : user_clock
         generic map (
            g_DIV_RATIO => c_RX_USRCLK_DIV_RATIO,
            g_GATED     => c_RX_USRCLK_GATED,
            g_PERIOD    => c_RX_OUTCLK_PERIOD
         )
         port map (
            I      => rx_outclk,
            CLR    => rx_clk_reset,
            O      => rx_usrclk,
            O2     => rx_usrclk2,
            OW     => open,
            Locked => rx_locked
         );

      u_rx_align : gt_rx_align
         generic map (
            g_WIDTH => g_RX_WIDTH
         )
         port map (
            Clk     => rx_usrclk2,
            Rst     => rx_clk_reset,
            RxData  => rx_data,
            Symbols => rx_symbols,
            Locked  => RxLocked
         );
   end generate g_rx;

   g_no_rx : if g_FULL_DUPLEX = 0 generate
      RxLocked  <= '0';
   end generate g_no_rx;

   RxClk <= rx_usrclk2;

   RxSymbols <= rx_symbols;

   GtTxData <= (others => '0');
   GtReset  <= '0';

   -- The transceivers' registers; the downstream queue's overflow joins register 2's bit 0.
   Status1 <= status1_i;
   Status2 <= status2_i(7 downto 1) & (status2_i(0) or rx_overflow);

   -- The core's words go out once every upstream lane is initialised.
   tx_ready <= '1' when status1_i(4 + g_NB_LINKS - 1 downto 4) = (g_NB_LINKS - 1 downto 0 => '1') else '0';
   core_rst <= Rst or init_rst_sync(1);

   u_dwn : entity work.vdr_link_down
      generic map (g_DOWN_GT => g_FULL_DUPLEX, g_RX_WIDTH => g_RX_WIDTH)
      port map (
         Clk        => init_clk,
         Rst        => core_rst,
         SCL        => SCL,
         SDA        => SDA,
         RxClk      => rx_usrclk2,
         RxReady    => status2_i(4),
         RxData     => rx_symbols,
         RxLocked   => open,
         RxOverflow => rx_overflow,
         FrameStart => FrameStart,
         WrValid    => WrValid,
         WrData     => WrData,
         RdReq      => RdReq,
         RdValid    => RdValid,
         RdData     => RdData,
         ReplyValid => reply_valid,
         ReplyByte  => reply_byte,
         ReplyEnd   => reply_end
      );

   u_frm : entity work.vdr_link_frames
      generic map (g_W_ERR_GEN => g_W_ERR_GEN, g_LANES => g_NB_LINKS, g_WIDTH => g_TX_WIDTH,
                   g_SCRAMBLE => g_SCRAMBLE)
      port map (
         Clk        => init_clk,
         Rst        => core_rst,
         ReplyValid => reply_valid,
         ReplyByte  => reply_byte,
         ReplyEnd   => reply_end,
         CuReq      => CuReq,
         CuKind     => CuKind,
         CuLen      => CuLen,
         CuData     => CuData,
         CuRd       => CuRd,
         CuDone     => CuDone,
         TxClk      => tx_wordclk,
         TxReady    => tx_ready,
         TxData     => tx_words
      );

end architecture rtl;
