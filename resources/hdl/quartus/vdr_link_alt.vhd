-- Link of the debug core to the probe (Quartus), where the transceivers sit beside the core
-- (u_veldrix_xcvr in the wrapper) and hand it their clocks and words: the register road downstream
-- (u_dwn: I2C slave or downstream lane), the frame side (u_frm: frame sources, arbiter, encoder,
-- error generator, upstream lanes) and the transceivers' control and status of registers 1 and 2.
-- The core clock is the transceivers' start-up clock. The pins of links that sit inside the core
-- (RefClk*, TX_*, RX_*) are not used here.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_pkg.all;

entity vdr_link is
   generic (
      g_W_ERR_GEN       : natural range 0 to 1 := 0;
      g_SCRAMBLE        : natural range 0 to 1 := 1;
      g_NB_LINKS        : positive range 1 to 4 := 1;
      g_TX_WIDTH        : positive := 32;
      g_RX_WIDTH        : positive := 32;
      g_FULL_DUPLEX     : natural range 0 to 1 := 0;
      g_REFCLK_FROM_BUF : natural range 0 to 1 := 0
   );
   port (
      RefClk_p         : in    std_logic := '0';
      RefClk_n         : in    std_logic := '1';
      RefClk_buf_o     : in    std_logic := '0';
      RefClk_buf_odiv2 : in    std_logic := '0';
      RefClkBufOut     : out   std_logic;
      RefClkODiv2Out   : out   std_logic;
      RefClkCESyncOut  : out   std_logic;
      RefClkClrSyncOut : out   std_logic;
      TX_p             : out   std_logic_vector(g_NB_LINKS - 1 downto 0);
      TX_n             : out   std_logic_vector(g_NB_LINKS - 1 downto 0);
      RX_p             : in    std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '0');
      RX_n             : in    std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '1');
      -- transceivers beside the core
      GtInitClk        : in    std_logic;
      GtTxClk          : in    std_logic;
      GtRxClk          : in    std_logic;
      GtTxReady        : in    std_logic;
      GtRxReady        : in    std_logic;
      GtTxData         : out   std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
      GtRxData         : in    std_logic_vector(g_RX_WIDTH - 1 downto 0);
      GtReset          : out   std_logic;
      -- core side: the core clock, a hold of the core's logic, registers 1 and 2
      InitClk          : out   std_logic;
      InitRst          : out   std_logic;
      Rst              : in    std_logic;
      Ctrl             : in    std_logic_vector(7 downto 0);
      -- register 2 (transmitter power): the transceivers beside the core do not take it
      Power            : in    std_logic_vector(7 downto 0) := (others => '0');
      Status1          : out   std_logic_vector(7 downto 0);
      Status2          : out   std_logic_vector(7 downto 0);
      -- register road
      SCL              : in    std_logic;
      SDA              : inout std_logic;
      FrameStart       : out   std_logic;
      WrValid          : out   std_logic;
      WrData           : out   std_logic_vector(7 downto 0);
      RdReq            : out   std_logic;
      RdValid          : in    std_logic;
      RdData           : in    std_logic_vector(7 downto 0);
      -- frames of the capture units
      CuReq            : in    std_logic_vector(15 downto 0);
      CuKind           : in    t_frame_kind_array(0 to 15);
      CuLen            : in    t_frame_len_array(0 to 15);
      CuData           : in    t_link_word_array(0 to 15);
      CuRd             : out   std_logic_vector(15 downto 0);
      CuDone           : out   std_logic_vector(15 downto 0)
   );
end entity vdr_link;

architecture rtl of vdr_link is

   signal rx_overflow : std_logic;
   signal reply_valid : std_logic;
   signal reply_byte  : std_logic_vector(7 downto 0);
   signal reply_end   : std_logic;

begin

   InitClk          <= GtInitClk;
   InitRst          <= '0';
   RefClkBufOut     <= '0';
   RefClkODiv2Out   <= '0';
   RefClkCESyncOut  <= '0';
   RefClkClrSyncOut <= '0';
   TX_p             <= (others => '0');
   TX_n             <= (others => '1');

   -- Transceiver control and status: reset from register 1, initialisation done per lane; the
   -- receive side's ready and the downstream queue's overflow in register 2.
   GtReset <= Ctrl(0);
   p_gt_stat : process (GtTxReady, GtRxReady, rx_overflow)
   begin
      Status1 <= (others => '0');
      for l in 0 to g_NB_LINKS - 1 loop
         Status1(4 + l) <= GtTxReady;
      end loop;
      Status2 <= (others => '0');
      Status2(0) <= rx_overflow;
      if g_FULL_DUPLEX = 1 then
         Status2(4) <= GtRxReady;
      end if;
   end process p_gt_stat;

   u_dwn : entity work.vdr_link_down
      generic map (g_DOWN_GT => g_FULL_DUPLEX, g_RX_WIDTH => g_RX_WIDTH)
      port map (
         Clk        => GtInitClk,
         Rst        => Rst,
         SCL        => SCL,
         SDA        => SDA,
         RxClk      => GtRxClk,
         RxReady    => GtRxReady,
         RxData     => GtRxData,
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
         Clk        => GtInitClk,
         Rst        => Rst,
         ReplyValid => reply_valid,
         ReplyByte  => reply_byte,
         ReplyEnd   => reply_end,
         CuReq      => CuReq,
         CuKind     => CuKind,
         CuLen      => CuLen,
         CuData     => CuData,
         CuRd       => CuRd,
         CuDone     => CuDone,
         TxClk      => GtTxClk,
         TxReady    => GtTxReady,
         TxData     => GtTxData
      );

end architecture rtl;
