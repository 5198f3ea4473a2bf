-- Downstream side of the link: the register road. With g_DOWN_GT = 0 the I2C slave at address 0x08
-- (g_i2c.u_i2c), with g_DOWN_GT = 1 the downstream lane: symbol alignment in the lane's clock and the
-- decoder (g_gt.u_rx_decoder) that turns the words into the same byte interface and sends the
-- replies of read frames back upstream (Reply*). Both give the register file FrameStart, WrValid/
-- WrData and RdReq, and take RdValid/RdData.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_component_pkg.all;

entity vdr_link_down is
   generic (
      g_DOWN_GT  : natural range 0 to 1 := 0;
      g_RX_WIDTH : positive := 32
   );
   port (
      Clk        : in    std_logic;
      Rst        : in    std_logic;
      -- I2C road
      SCL        : in    std_logic;
      SDA        : inout std_logic;
      -- lane road
      RxClk      : in    std_logic;
      RxReady    : in    std_logic;
      RxData     : in    std_logic_vector(g_RX_WIDTH - 1 downto 0);
      RxLocked   : out   std_logic;
      RxOverflow : out   std_logic;
      -- register file
      FrameStart : out   std_logic;
      WrValid    : out   std_logic;
      WrData     : out   std_logic_vector(7 downto 0);
      RdReq      : out   std_logic;
      RdValid    : in    std_logic;
      RdData     : in    std_logic_vector(7 downto 0);
      -- replies of the lane road
      ReplyValid : out   std_logic;
      ReplyByte  : out   std_logic_vector(7 downto 0);
      ReplyEnd   : out   std_logic
   );
end entity vdr_link_down;

architecture rtl of vdr_link_down is

begin

   g_i2c : if g_DOWN_GT = 0 generate
   begin
      u_i2c : i2c_slave
         generic map (g_ADDRESS => "0001000")
         port map (
            Clk        => Clk,
            Rst        => Rst,
            SCL        => SCL,
            SDA        => SDA,
            FrameStart => FrameStart,
            WrValid    => WrValid,
            WrData     => WrData,
            RdReq      => RdReq,
            RdValid    => RdValid,
            RdData     => RdData
         );
      RxLocked   <= '0';
      RxOverflow <= '0';
      ReplyValid <= '0';
      ReplyByte  <= (others => '0');
      ReplyEnd   <= '0';
   end generate g_i2c;

   g_gt : if g_DOWN_GT = 1 generate
      signal rx_rst : std_logic;
      signal rx_down: std_logic;
      signal sym    : std_logic_vector(g_RX_WIDTH - 1 downto 0);
      signal valid  : std_logic_vector(g_RX_WIDTH / 16 - 1 downto 0);
   begin
      SDA     <= 'Z';
      rx_down <= not RxReady;

      u_rx_rst : entity work.ResetSync
         port map (Clk => RxClk, ArstIn => rx_down, RstOut => rx_rst);

      u_align : entity work.vdr_word_align
         generic map (g_WIDTH => g_RX_WIDTH)
         port map (Clk => RxClk, Rst => rx_rst, Din => RxData, Locked => RxLocked, Sym => sym, Valid => valid);

      u_rx_decoder : entity work.vdr_rx_decoder
         generic map (g_WIDTH => g_RX_WIDTH)
         port map (
            RxClk      => RxClk,
            RxRst      => rx_rst,
            Sym        => sym,
            SymValid   => valid,
            Overflow   => RxOverflow,
            Clk        => Clk,
            Rst        => Rst,
            FrameStart => FrameStart,
            WrValid    => WrValid,
            WrData     => WrData,
            RdReq      => RdReq,
            RdValid    => RdValid,
            RdData     => RdData,
            ReplyValid => ReplyValid,
            ReplyByte  => ReplyByte,
            ReplyEnd   => ReplyEnd
         );
   end generate g_gt;

end architecture rtl;
