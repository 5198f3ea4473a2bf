-- The link transceivers of 7-series parts: the reference-clock buffer (unless the design's own
-- buffer is shared), the PLL shared by the quad when the lanes use it, one channel per upstream
-- lane with the downstream receiver on lane c_RX_LINK_INDEX, the reset sequences of both
-- directions and the control and status of registers 1 and 2 (gt_link_ctrl, in FreeRunClk):
-- register 1's test pattern and register 2's transmitter power reach every lane's channel.
-- The user clocks are made outside from TxOutClk and RxOutClk.

library ieee;
use ieee.std_logic_1164.all;

library work;
use work.gt_pkg.all;
use work.gt_rx_tx_pkg.all;

entity gt_link is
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
      Power            : in  std_logic_vector(7 downto 0) := (others => '0');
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
end entity gt_link;

architecture rtl of gt_link is

   component gt_refclk is
      generic (
         g_REFCLK_DIV_RATIO : positive := 1
      );
      port (
         RefClk_p   : in  std_logic;
         RefClk_n   : in  std_logic;
         RefClk     : out std_logic;
         RefClkDiv2 : out std_logic
      );
   end component gt_refclk;

   component shared_pll is
      port (
         RefClk     : in  std_logic;
         LockDetClk : in  std_logic;
         Reset      : in  std_logic;
         OutClk     : out std_logic;
         OutRefClk  : out std_logic;
         Lock       : out std_logic;
         RefClkLost : out std_logic
      );
   end component shared_pll;

   component shared_pll_reset_ctrl is
      generic (
         g_RESET_CYCLES : positive := 16;
         g_LOCK_CYCLES  : positive := 65536
      );
      port (
         Clk      : in  std_logic;
         Start    : in  std_logic;
         Lock     : in  std_logic;
         PllReset : out std_logic;
         Ready    : out std_logic
      );
   end component shared_pll_reset_ctrl;

   component gt_rx_tx is
      port (
         RefClk         : in  std_logic;
         QpllClk        : in  std_logic;
         QpllRefClk     : in  std_logic;
         LockDetClk     : in  std_logic;
         CpllReset      : in  std_logic;
         CpllLock       : out std_logic;
         TxReset        : in  std_logic;
         TxUserRdy      : in  std_logic;
         TxUsrClk       : in  std_logic;
         TxUsrClk2      : in  std_logic;
         TxData         : in  std_logic_vector(63 downto 0);
         TxPrbsSel      : in  std_logic_vector(2 downto 0);
         TxPowerDown    : in  std_logic;
         TxOutClk       : out std_logic;
         TxResetDone    : out std_logic;
         TxBufStatus    : out std_logic_vector(1 downto 0);
         TxP            : out std_logic;
         TxN            : out std_logic;
         RxReset        : in  std_logic;
         RxUserRdy      : in  std_logic;
         RxUsrClk       : in  std_logic;
         RxUsrClk2      : in  std_logic;
         RxData         : out std_logic_vector(63 downto 0);
         RxOutClk       : out std_logic;
         RxResetDone    : out std_logic;
         RxPmaResetDone : out std_logic;
         RxBufStatus    : out std_logic_vector(2 downto 0);
         RxP            : in  std_logic;
         RxN            : in  std_logic;
         DrpClk         : in  std_logic;
         DrpAddr        : in  std_logic_vector(8 downto 0);
         DrpDi          : in  std_logic_vector(15 downto 0);
         DrpDo          : out std_logic_vector(15 downto 0);
         DrpEn          : in  std_logic;
         DrpWe          : in  std_logic;
         DrpRdy         : out std_logic
      );
   end component gt_rx_tx;

   component gt_reset_ctrl is
      generic (
         g_NB_CHANNELS    : positive := 1;
         g_RESET_CYCLES   : positive := 16;
         g_TIMEOUT_CYCLES : positive := 262144
      );
      port (
         Clk          : in  std_logic;
         Start        : in  std_logic;
         PllLock      : in  std_logic;
         UsrClkLocked : in  std_logic;
         ResetDone    : in  std_logic_vector(g_NB_CHANNELS - 1 downto 0);
         PllReset     : out std_logic;
         GtReset      : out std_logic;
         UsrClkReset  : out std_logic;
         UserRdy      : out std_logic;
         Done         : out std_logic
      );
   end component gt_reset_ctrl;

   component gt_rx_reset_seq is
      generic (
         g_DRP_ADDR : std_logic_vector(8 downto 0) := "000010001";
         g_DRP_BIT  : natural range 0 to 15 := 11
      );
      port (
         Clk          : in  std_logic;
         RstIn        : in  std_logic;
         PmaResetDone : in  std_logic;
         RstOut       : out std_logic;
         Busy         : out std_logic;
         DrpAddr      : out std_logic_vector(8 downto 0);
         DrpDi        : out std_logic_vector(15 downto 0);
         DrpDo        : in  std_logic_vector(15 downto 0);
         DrpEn        : out std_logic;
         DrpWe        : out std_logic;
         DrpRdy       : in  std_logic
      );
   end component gt_rx_reset_seq;

   component gt_link_ctrl is
      generic (
         g_NB_LINKS : positive range 1 to 4 := 1
      );
      port (
         Clk        : in  std_logic;
         Ctrl       : in  std_logic_vector(7 downto 0);
         Power      : in  std_logic_vector(7 downto 0);
         Status1    : out std_logic_vector(7 downto 0);
         Status2    : out std_logic_vector(7 downto 0);
         GtReset    : out std_logic;
         TxClk      : in  std_logic;
         TxLinkUp   : out std_logic;
         TxPrbsSel  : out std_logic_vector(2 downto 0);
         TxPowerDown : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         TxDone     : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         TxBufError : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         RxDone     : in  std_logic;
         RxBufError : in  std_logic
      );
   end component gt_link_ctrl;

   type t_word_array is array (0 to g_NB_LINKS - 1) of std_logic_vector(63 downto 0);
   type t_drp_array is array (0 to g_NB_LINKS - 1) of std_logic_vector(15 downto 0);

   signal ref_clk       : std_logic;
   signal ref_clk_div2  : std_logic;
   signal shared_clk    : std_logic := '0';
   signal shared_refclk : std_logic := '0';
   signal shared_lock   : std_logic := '0';
   signal shared_reset  : std_logic := '0';
   signal shared_ready  : std_logic := '1';
   signal cpll_lock     : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal cpll_reset    : std_logic;
   signal pll_lock      : std_logic;
   signal rx_pll_lock   : std_logic;
   signal start         : std_logic;
   signal tx_reset      : std_logic;
   signal tx_userrdy    : std_logic;
   signal tx_done_all   : std_logic;
   signal tx_rst_done   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal tx_outclk     : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal tx_words      : t_word_array := (others => (others => '0'));
   signal rx_words      : t_word_array;
   signal rx_outclk     : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rx_rst_done   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rx_pma_done   : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rx_reset_req  : std_logic;
   signal rx_reset      : std_logic;
   signal rx_userrdy    : std_logic;
   signal rx_done_i     : std_logic;
   signal drp_addr      : std_logic_vector(8 downto 0) := (others => '0');
   signal drp_di        : std_logic_vector(15 downto 0) := (others => '0');
   signal drp_do        : std_logic_vector(15 downto 0);
   signal drp_en        : std_logic := '0';
   signal drp_we        : std_logic := '0';
   signal drp_rdy       : std_logic;
   signal rx_done_v     : std_logic_vector(0 downto 0);
   signal rx_start      : std_logic;
   signal lane_drp_do   : t_drp_array;
   signal lane_drp_rdy  : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal reset         : std_logic;
   signal tx_prbs       : std_logic_vector(2 downto 0);
   signal tx_pd         : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal tx_done       : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal tx_buf_error  : std_logic_vector(g_NB_LINKS - 1 downto 0);
   signal rx_buf_error  : std_logic := '0';

begin

   -- Reference clock: the core's own buffer, or the design's buffer outputs when it already has
   -- one on the pin.
   g_refck_buf : if g_REFCLK_FROM_BUF = 0 generate
      u_refck : gt_refclk
         generic map (
            g_REFCLK_DIV_RATIO => c_REFCLK_DIV_RATIO
         )
         port map (
            RefClk_p   => RefClk_p,
            RefClk_n   => RefClk_n,
            RefClk     => ref_clk,
            RefClkDiv2 => ref_clk_div2
         );
   end generate g_refck_buf;

   g_refck_shared : if g_REFCLK_FROM_BUF = 1 generate
      ref_clk      <= RefClk_buf_o;
      ref_clk_div2 <= RefClk_buf_odiv2;
   end generate g_refck_shared;

   RefClkBufOut     <= ref_clk;
   RefClkODiv2Out   <= ref_clk_div2;
   RefClkCESyncOut  <= '1';
   RefClkClrSyncOut <= '0';
   RefClkFabric     <= ref_clk;

   start <= StartupReady and not reset;

   u_ctrl : gt_link_ctrl
      generic map (
         g_NB_LINKS => g_NB_LINKS
      )
      port map (
         Clk        => FreeRunClk,
         Ctrl       => Ctrl,
         Power      => Power,
         Status1    => Status1,
         Status2    => Status2,
         GtReset    => reset,
         TxClk      => TxWordClk,
         TxLinkUp   => TxLinkUp,
         TxPrbsSel  => tx_prbs,
         TxPowerDown => tx_pd,
         TxDone     => tx_done,
         TxBufError => tx_buf_error,
         RxDone     => rx_done_i,
         RxBufError => rx_buf_error
      );

   -- PLL shared by the quad.
   g_shared_pll : if c_INCLUDE_SHARED_PLL = 1 generate
      u_shared_pll : shared_pll
         port map (
            RefClk     => ref_clk,
            LockDetClk => FreeRunClk,
            Reset      => shared_reset,
            OutClk     => shared_clk,
            OutRefClk  => shared_refclk,
            Lock       => shared_lock,
            RefClkLost => open
         );
   end generate g_shared_pll;

   g_shared_pll_reset : if c_SHARED_PLL_RESET = 1 generate
      u_shared_pll_rst : shared_pll_reset_ctrl
         port map (
            Clk      => FreeRunClk,
            Start    => start,
            Lock     => shared_lock,
            PllReset => shared_reset,
            Ready    => shared_ready
         );
   end generate g_shared_pll_reset;

   -- The lanes wait for the PLL that clocks them: the shared one, or every channel PLL.
   pll_lock    <= shared_ready when c_USE_SHARED_PLL = 1 else
                  '1' when cpll_lock = (cpll_lock'range => '1') else '0';
   rx_pll_lock <= shared_ready when c_USE_SHARED_PLL = 1 else cpll_lock(c_RX_LINK_INDEX);

   u_tx_rst : gt_reset_ctrl
      generic map (
         g_NB_CHANNELS => g_NB_LINKS
      )
      port map (
         Clk          => FreeRunClk,
         Start        => start,
         PllLock      => pll_lock,
         UsrClkLocked => TxUsrClkLocked,
         ResetDone    => tx_rst_done,
         PllReset     => cpll_reset,
         GtReset      => tx_reset,
         UsrClkReset  => TxUsrClkReset,
         UserRdy      => tx_userrdy,
         Done         => tx_done_all
      );

   tx_done <= tx_rst_done when tx_done_all = '1' else (others => '0');

   g_ch : for l in 0 to g_NB_LINKS - 1 generate
      signal rx_buf : std_logic_vector(2 downto 0);
      signal tx_buf : std_logic_vector(1 downto 0);
      signal drp_on : std_logic;
      signal rx_rst : std_logic;
   begin
      -- Only the downstream lane's receiver is reconfigured.
      drp_on <= drp_en when l = c_RX_LINK_INDEX else '0';
      -- The other lanes' receivers are not used and never reset.
      rx_rst <= rx_reset when l = c_RX_LINK_INDEX else '0';

      tx_words(l)(g_TX_WIDTH - 1 downto 0) <= TxData((l + 1) * g_TX_WIDTH - 1 downto l * g_TX_WIDTH);

      u_ch : gt_rx_tx
         port map (
            RefClk         => ref_clk,
            QpllClk        => shared_clk,
            QpllRefClk     => shared_refclk,
            LockDetClk     => FreeRunClk,
            CpllReset      => cpll_reset,
            CpllLock       => cpll_lock(l),
            TxReset        => tx_reset,
            TxUserRdy      => tx_userrdy,
            TxUsrClk       => TxUsrClk,
            TxUsrClk2      => TxUsrClk2,
            TxData         => tx_words(l),
            TxPrbsSel      => tx_prbs,
            TxPowerDown    => tx_pd(l),
            TxOutClk       => tx_outclk(l),
            TxResetDone    => tx_rst_done(l),
            TxBufStatus    => tx_buf,
            TxP            => TxP(l),
            TxN            => TxN(l),
            RxReset        => rx_rst,
            RxUserRdy      => rx_userrdy,
            RxUsrClk       => RxUsrClk,
            RxUsrClk2      => RxUsrClk2,
            RxData         => rx_words(l),
            RxOutClk       => rx_outclk(l),
            RxResetDone    => rx_rst_done(l),
            RxPmaResetDone => rx_pma_done(l),
            RxBufStatus    => rx_buf,
            RxP            => RxP(l),
            RxN            => RxN(l),
            DrpClk         => FreeRunClk,
            DrpAddr        => drp_addr,
            DrpDi          => drp_di,
            DrpDo          => lane_drp_do(l),
            DrpEn          => drp_on,
            DrpWe          => drp_we,
            DrpRdy         => lane_drp_rdy(l)
         );

      tx_buf_error(l) <= tx_buf(1) or TxFifoError(l);

      g_rx_lane : if l = c_RX_LINK_INDEX generate
         rx_buf_error <= rx_buf(2);
      end generate g_rx_lane;
   end generate g_ch;

   TxOutClk <= tx_outclk(0);
   RxOutClk <= rx_outclk(c_RX_LINK_INDEX);
   RxData   <= rx_words(c_RX_LINK_INDEX)(g_RX_WIDTH - 1 downto 0);
   drp_do   <= lane_drp_do(c_RX_LINK_INDEX);
   drp_rdy  <= lane_drp_rdy(c_RX_LINK_INDEX);

   -- Receive direction of the downstream lane (a transceiver downstream link only): its own reset
   -- sequence, after the transmit side's PLLs (the channels share them).
   rx_done_v(0) <= rx_rst_done(c_RX_LINK_INDEX);
   rx_start     <= start when g_FULL_DUPLEX = 1 else '0';

   u_rx_rst : gt_reset_ctrl
      generic map (
         g_NB_CHANNELS => 1
      )
      port map (
         Clk          => FreeRunClk,
         Start        => rx_start,
         PllLock      => rx_pll_lock,
         UsrClkLocked => RxUsrClkLocked,
         ResetDone    => rx_done_v,
         PllReset     => open,
         GtReset      => rx_reset_req,
         UsrClkReset  => RxUsrClkReset,
         UserRdy      => rx_userrdy,
         Done         => rx_done_i
      );

   g_rx_seq : if c_RX_RESET_SEQ = 1 generate
      u_rx_seq : gt_rx_reset_seq
         generic map (
            g_DRP_ADDR => c_RX_SEQ_DRP_ADDR,
            g_DRP_BIT  => c_RX_SEQ_DRP_BIT
         )
         port map (
            Clk          => FreeRunClk,
            RstIn        => rx_reset_req,
            PmaResetDone => rx_pma_done(c_RX_LINK_INDEX),
            RstOut       => rx_reset,
            Busy         => open,
            DrpAddr      => drp_addr,
            DrpDi        => drp_di,
            DrpDo        => drp_do,
            DrpEn        => drp_en,
            DrpWe        => drp_we,
            DrpRdy       => drp_rdy
         );
   end generate g_rx_seq;

   g_rx_direct : if c_RX_RESET_SEQ = 0 generate
      rx_reset <= rx_reset_req;
   end generate g_rx_direct;

end architecture rtl;
