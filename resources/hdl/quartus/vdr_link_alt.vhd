-- Link of the debug core to the probe (Quartus): the register road downstream (u_dwn: I2C slave
-- or downstream lane), the frame sources (the capture units' frame buffers and the register
-- replies of the lane road), their arbiter, the frame encoder, the error generator and the
-- upstream lanes (u_up). Everything but the lanes runs in the core clock.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_link_alt is
   generic (
      g_W_ERR_GEN : natural range 0 to 1 := 0;
      g_DOWN_GT   : natural range 0 to 1 := 0;
      g_LANES     : positive range 1 to 4 := 1;
      g_WIDTH     : positive := 32;
      g_RX_WIDTH  : positive := 32;
      g_SCRAMBLE  : natural range 0 to 1 := 1
   );
   port (
      Clk        : in    std_logic;
      Rst        : in    std_logic;
      -- register road
      SCL        : in    std_logic;
      SDA        : inout std_logic;
      FrameStart : out   std_logic;
      WrValid    : out   std_logic;
      WrData     : out   std_logic_vector(7 downto 0);
      RdReq      : out   std_logic;
      RdValid    : in    std_logic;
      RdData     : in    std_logic_vector(7 downto 0);
      RxLocked   : out   std_logic;
      RxOverflow : out   std_logic;
      -- frames of the capture units
      CuReq      : in    std_logic_vector(15 downto 0);
      CuKind     : in    t_frame_kind_array(0 to 15);
      CuLen      : in    t_frame_len_array(0 to 15);
      CuData     : in    t_link_word_array(0 to 15);
      CuRd       : out   std_logic_vector(15 downto 0);
      CuDone     : out   std_logic_vector(15 downto 0);
      -- transceivers
      RxClk      : in    std_logic;
      RxReady    : in    std_logic;
      RxData     : in    std_logic_vector(g_RX_WIDTH - 1 downto 0);
      TxClk      : in    std_logic;
      TxReady    : in    std_logic;
      TxData     : out   std_logic_vector(g_LANES * g_WIDTH - 1 downto 0)
   );
end entity vdr_link_alt;

architecture rtl of vdr_link_alt is

   constant c_SRC_LATENCY : positive := 2;   -- source register and the unit multiplexer
   constant c_FIFO_BITS   : positive := 9;

   signal reply_valid : std_logic;
   signal reply_byte  : std_logic_vector(7 downto 0);
   signal reply_end   : std_logic;
   type t_reply is array (0 to 255) of std_logic_vector(7 downto 0);
   signal reply_buf   : t_reply;
   signal reply_cnt   : natural range 0 to 256 := 0;
   signal reply_req   : std_logic := '0';
   signal reply_rd    : natural range 0 to 255 := 0;
   signal reply_data  : t_link_word := (others => '0');
   signal reply_data_d: t_link_word := (others => '0');

   signal req         : std_logic_vector(c_NR_OF_SOURCES - 1 downto 0);
   signal grant       : natural range 0 to c_NR_OF_SOURCES - 1;
   signal grant_valid : std_logic;
   signal started     : std_logic := '0';
   signal go          : std_logic;
   signal kind        : t_frame_kind;
   signal len         : t_frame_len;
   signal src_rd      : std_logic;
   signal src_data    : t_link_word;
   signal unit_flat   : std_logic_vector(16 * g_WIDTH - 1 downto 0);
   signal unit_word   : std_logic_vector(g_WIDTH - 1 downto 0);
   signal enc_done    : std_logic;
   signal unit_nr     : natural range 0 to 15;
   signal need        : unsigned(c_FIFO_BITS downto 0);
   signal free        : unsigned(c_FIFO_BITS downto 0);

   signal e_valid, e_first, e_last : std_logic;
   signal e_word      : std_logic_vector(g_WIDTH - 1 downto 0);
   signal x_valid, x_first, x_last : std_logic;
   signal x_word      : std_logic_vector(g_WIDTH - 1 downto 0);

begin

   u_dwn : entity work.vdr_link_down
      generic map (g_DOWN_GT => g_DOWN_GT, g_RX_WIDTH => g_RX_WIDTH)
      port map (
         Clk        => Clk,
         Rst        => Rst,
         SCL        => SCL,
         SDA        => SDA,
         RxClk      => RxClk,
         RxReady    => RxReady,
         RxData     => RxData,
         RxLocked   => RxLocked,
         RxOverflow => RxOverflow,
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

   -- Register replies of the lane road: one word per byte, offered when the read frame ended.
   p_reply : process (Clk)
   begin
      if rising_edge(Clk) then
         if Rst = '1' then
            reply_cnt <= 0;
            reply_req <= '0';
         elsif reply_req = '0' then
            if reply_valid = '1' and reply_cnt < 256 then
               reply_buf(reply_cnt) <= reply_byte;
               reply_cnt <= reply_cnt + 1;
            end if;
            if reply_end = '1' and (reply_cnt > 0 or reply_valid = '1') then
               reply_req <= '1';
            end if;
            reply_rd <= 0;
         else
            if src_rd = '1' and grant = c_SRC_REPLY then
               reply_data <= (others => '0');
               reply_data(7 downto 0) <= reply_buf(reply_rd);
               if reply_rd < 255 then
                  reply_rd <= reply_rd + 1;
               end if;
            end if;
            if enc_done = '1' and grant = c_SRC_REPLY then
               reply_req <= '0';
               reply_cnt <= 0;
            end if;
         end if;
         reply_data_d <= reply_data;
      end if;
   end process p_reply;

   req <= reply_req & CuReq;

   u_arb : entity work.vdr_link_arbiter_161
      port map (Clk => Clk, Rst => Rst, Req => req, FrameDone => enc_done, Grant => grant,
                GrantValid => grant_valid);

   -- The granted source's frame.
   p_grant : process (grant, CuKind, CuLen, reply_cnt, src_rd, enc_done)
   begin
      CuRd   <= (others => '0');
      CuDone <= (others => '0');
      if grant = c_SRC_REPLY then
         kind    <= c_KIND_REPLY;
         len     <= to_unsigned(reply_cnt, 16);
         unit_nr <= 0;
      else
         kind    <= CuKind(grant);
         len     <= CuLen(grant);
         unit_nr <= grant;
         CuRd(grant)   <= src_rd;
         CuDone(grant) <= enc_done;
      end if;
   end process p_grant;

   g_flat : for u in 0 to 15 generate
      unit_flat((u + 1) * g_WIDTH - 1 downto u * g_WIDTH) <= CuData(u)(g_WIDTH - 1 downto 0);
   end generate g_flat;

   u_mux : entity work.vdr_mux161
      generic map (g_WIDTH => g_WIDTH)
      port map (Clk => Clk, Sel => grant mod 16, Din => unit_flat, Dout => unit_word);

   p_src : process (grant, unit_word, reply_data_d)
   begin
      if grant = c_SRC_REPLY then
         src_data <= reply_data_d;
      else
         src_data <= (others => '0');
         src_data(g_WIDTH - 1 downto 0) <= unit_word;
      end if;
   end process p_src;

   -- A frame starts once its beats fit into the link's FIFO.
   need <= resize((resize(len, 17) + 2 + (g_LANES - 1)) / g_LANES, c_FIFO_BITS + 1) + 1;
   go   <= '1' when grant_valid = '1' and started = '0' and free >= need else '0';

   p_started : process (Clk)
   begin
      if rising_edge(Clk) then
         if Rst = '1' or enc_done = '1' then
            started <= '0';
         elsif go = '1' then
            started <= '1';
         end if;
      end if;
   end process p_started;

   u_enc : entity work.vdr_pkt_encoder
      generic map (g_WIDTH => g_WIDTH, g_SRC_LATENCY => c_SRC_LATENCY)
      port map (
         Clk      => Clk,
         Rst      => Rst,
         Go       => go,
         Unit     => unit_nr,
         Kind     => kind,
         Len      => len,
         SrcRd    => src_rd,
         SrcData  => src_data,
         Busy     => open,
         Done     => enc_done,
         OutValid => e_valid,
         OutWord  => e_word,
         OutFirst => e_first,
         OutLast  => e_last
      );

   u_err : entity work.vdr_link_error_gen
      generic map (g_ENABLE => g_W_ERR_GEN, g_WIDTH => g_WIDTH)
      port map (
         Clk      => Clk,
         Rst      => Rst,
         InValid  => e_valid,
         InWord   => e_word,
         InFirst  => e_first,
         InLast   => e_last,
         OutValid => x_valid,
         OutWord  => x_word,
         OutFirst => x_first,
         OutLast  => x_last
      );

   u_up : entity work.vdr_link_up
      generic map (g_LANES => g_LANES, g_WIDTH => g_WIDTH, g_SCRAMBLE => g_SCRAMBLE,
                   g_DEPTH_BITS => c_FIFO_BITS)
      port map (
         Clk     => Clk,
         Rst     => Rst,
         InValid => x_valid,
         InWord  => x_word,
         InFirst => x_first,
         InLast  => x_last,
         Free    => free,
         TxClk   => TxClk,
         TxReady => TxReady,
         TxData  => TxData
      );

end architecture rtl;
