-- Upstream side of the link. In the core clock the frame words (from the encoder) are put
-- together into beats, one word per lane (word i of a frame on lane i mod g_LANES, a frame starting
-- on lane 0), and the beats of whole frames go through a dual-clock beat FIFO into the transmit
-- clock. There a frame is sent only once all of it is in the FIFO, beat after beat; every lane word
-- that carries no frame word is the idle word 0x1D1E0000 | seq << 8 | lane (seq the beat counter's
-- low 8 bits, the same on all lanes of a beat). With g_SCRAMBLE = 1 every lane is scrambled.
-- Free tells the encoder how many beats still fit.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.IEEESupport_pkg.all;

entity vdr_link_up is
   generic (
      g_LANES      : positive range 1 to 4 := 1;
      g_WIDTH      : positive := 32;
      g_SCRAMBLE   : natural range 0 to 1 := 1;
      g_DEPTH_BITS : positive := 9
   );
   port (
      -- core clock
      Clk      : in  std_logic;
      Rst      : in  std_logic;
      InValid  : in  std_logic;
      InWord   : in  std_logic_vector(g_WIDTH - 1 downto 0);
      InFirst  : in  std_logic;
      InLast   : in  std_logic;
      Free     : out unsigned(g_DEPTH_BITS downto 0);
      -- transmit clock
      TxClk    : in  std_logic;
      TxReady  : in  std_logic;
      TxData   : out std_logic_vector(g_LANES * g_WIDTH - 1 downto 0)
   );
end entity vdr_link_up;

architecture rtl of vdr_link_up is

   constant n       : positive := g_LANES;
   constant G       : positive := g_WIDTH;
   -- beat FIFO entry: the words, a valid bit per word, the frame's last beat
   constant c_ENTRY : positive := n * G + n + 1;
   constant c_LAST  : natural  := n * G + n;

   signal beat      : std_logic_vector(c_ENTRY - 1 downto 0) := (others => '0');
   signal wr_beat   : std_logic_vector(c_ENTRY - 1 downto 0) := (others => '0');
   signal lane      : natural range 0 to n - 1 := 0;
   signal wr_en     : std_logic := '0';
   signal frames    : unsigned(15 downto 0) := (others => '0');
   signal frames_g  : std_logic_vector(15 downto 0) := (others => '0');
   signal frames_gd : std_logic_vector(15 downto 0) := (others => '0');
   signal wr_rst    : std_logic;
   signal rd_rst    : std_logic;

   type t_ram is array (0 to 2 ** g_DEPTH_BITS - 1) of std_logic_vector(c_ENTRY - 1 downto 0);
   signal ram       : t_ram;
   signal wp, rp    : unsigned(g_DEPTH_BITS downto 0) := (others => '0');
   signal wp_gray, rp_gray     : std_logic_vector(g_DEPTH_BITS downto 0) := (others => '0');
   signal wp_gray_t, rp_gray_w : std_logic_vector(g_DEPTH_BITS downto 0);
   signal frames_t  : std_logic_vector(15 downto 0);
   signal sent      : unsigned(15 downto 0) := (others => '0');
   signal rd_en     : std_logic;
   signal rd_data   : std_logic_vector(c_ENTRY - 1 downto 0);
   signal empty     : std_logic;
   type t_tx_state is (t_idle, t_first, t_body);
   signal tx_state  : t_tx_state := t_idle;
   signal left      : unsigned(15 downto 0) := (others => '0');
   signal seq       : unsigned(7 downto 0) := (others => '0');
   signal tx_word   : std_logic_vector(n * G - 1 downto 0) := (others => '0');
   signal avail     : std_logic;
   signal fb        : unsigned(15 downto 0);   -- beats of the frame whose first beat is read

begin

   u_rst : entity work.vdr_async_fifo_rst_ctrl
      port map (ArstIn => Rst, WrClk => Clk, RdClk => TxClk, WrRst => wr_rst, RdRst => rd_rst);

   -- Core clock: beats of whole frames.
   p_beats : process (Clk)
      variable b : std_logic_vector(c_ENTRY - 1 downto 0);
      variable p : natural range 0 to n - 1;
   begin
      if rising_edge(Clk) then
         wr_en <= '0';
         if wr_rst = '1' then
            lane   <= 0;
            frames <= (others => '0');
            beat   <= (others => '0');
         else
            if InValid = '1' then
               if InFirst = '1' then
                  b := (others => '0');
                  p := 0;
               else
                  b := beat;
                  p := lane;
               end if;
               b((p + 1) * G - 1 downto p * G) := InWord;
               b(n * G + p) := '1';
               if p = n - 1 or InLast = '1' then
                  b(c_LAST) := InLast;
                  wr_beat <= b;
                  wr_en   <= '1';
                  beat    <= (others => '0');
                  lane    <= 0;
               else
                  beat <= b;
                  lane <= p + 1;
               end if;
            end if;
            if wr_en = '1' and wr_beat(c_LAST) = '1' then
               frames <= frames + 1;
            end if;
            -- the frame count crosses one clock after its last beat was written
            frames_g  <= f_bin2gray(frames);
            frames_gd <= frames_g;
         end if;
      end if;
   end process p_beats;

   -- Beat FIFO: written in the core clock, read in the transmit clock (RdData one edge after
   -- RdEn), Gray-coded pointers through synchronisers.
   p_fifo_wr : process (Clk)
   begin
      if rising_edge(Clk) then
         if wr_rst = '1' then
            wp <= (others => '0');
         elsif wr_en = '1' then
            ram(to_integer(wp(g_DEPTH_BITS - 1 downto 0))) <= wr_beat;
            wp <= wp + 1;
         end if;
         wp_gray <= f_bin2gray(wp);
      end if;
   end process p_fifo_wr;

   Free <= to_unsigned(2 ** g_DEPTH_BITS, g_DEPTH_BITS + 1) - (wp - f_gray2bin(rp_gray_w));

   u_rp_sync : entity work.cdc
      generic map (g_WIDTH => g_DEPTH_BITS + 1)
      port map (Clk => Clk, Din => rp_gray, Dout => rp_gray_w);

   u_wp_sync : entity work.cdc
      generic map (g_WIDTH => g_DEPTH_BITS + 1)
      port map (Clk => TxClk, Din => wp_gray, Dout => wp_gray_t);

   empty <= '1' when f_gray2bin(wp_gray_t) = rp else '0';

   p_fifo_rd : process (TxClk)
   begin
      if rising_edge(TxClk) then
         if rd_rst = '1' then
            rp <= (others => '0');
         elsif rd_en = '1' and empty = '0' then
            rd_data <= ram(to_integer(rp(g_DEPTH_BITS - 1 downto 0)));
            rp <= rp + 1;
         end if;
         rp_gray <= f_bin2gray(rp);
      end if;
   end process p_fifo_rd;

   u_frames : entity work.cdc
      generic map (g_WIDTH => 16)
      port map (Clk => TxClk, Din => frames_gd, Dout => frames_t);

   -- Transmit clock: whole frames, idle words elsewhere.
   avail <= '1' when TxReady = '1' and empty = '0' and f_gray2bin(frames_t) /= sent else '0';
   fb    <= resize((resize(unsigned(rd_data(15 downto 0)), 17) + 2 + (n - 1)) / n, 16);
   rd_en <= '1' when (tx_state = t_idle and avail = '1') or (tx_state = t_first and fb > 1) or
                     (tx_state = t_body and left > 0) else '0';

   p_tx : process (TxClk)
      variable words : std_logic_vector(n * G - 1 downto 0);
      variable idle  : std_logic_vector(31 downto 0);
   begin
      if rising_edge(TxClk) then
         if rd_rst = '1' then
            tx_state <= t_idle;
            sent     <= (others => '0');
            seq      <= (others => '0');
            left     <= (others => '0');
         else
            seq <= seq + 1;
            for l in 0 to n - 1 loop
               idle := x"1D1E" & std_logic_vector(seq) & std_logic_vector(to_unsigned(l, 8));
               words((l + 1) * G - 1 downto l * G) := (others => '0');
               words(l * G + 31 downto l * G) := idle;
            end loop;
            case tx_state is
               when t_idle =>
                  if avail = '1' then
                     tx_state <= t_first;
                  end if;
               when t_first | t_body =>
                  for l in 0 to n - 1 loop
                     if rd_data(n * G + l) = '1' then
                        words((l + 1) * G - 1 downto l * G) := rd_data((l + 1) * G - 1 downto l * G);
                     end if;
                  end loop;
                  if tx_state = t_first then
                     sent <= sent + 1;
                     if fb > 1 then
                        left     <= fb - 2;
                        tx_state <= t_body;
                     else
                        tx_state <= t_idle;
                     end if;
                  elsif left > 0 then
                     left <= left - 1;
                  else
                     tx_state <= t_idle;
                  end if;
            end case;
            tx_word <= words;
         end if;
      end if;
   end process p_tx;

   -- Lane scramblers.
   g_lane : for l in 0 to n - 1 generate
      u_scr : entity work.scrambler
         generic map (g_WIDTH => G, g_ENABLE => g_SCRAMBLE = 1, g_DESCRAMBLE => false)
         port map (Clk => TxClk, Valid => '1', Din => tx_word((l + 1) * G - 1 downto l * G),
                   Dout => TxData((l + 1) * G - 1 downto l * G));
   end generate g_lane;

end architecture rtl;

-- Frame side of the link, in the core clock: the frame sources (the capture units' frame buffers
-- and the register replies of the lane road, one word per byte, offered once the read frame
-- ended), their arbiter, the unit multiplexer, the frame encoder, the error generator and the
-- upstream lanes (u_up). A frame is encoded only when all its beats fit into the lanes' FIFO.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_link_frames is
   generic (
      g_W_ERR_GEN : natural range 0 to 1 := 0;
      g_LANES     : positive range 1 to 4 := 1;
      g_WIDTH     : positive := 32;
      g_SCRAMBLE  : natural range 0 to 1 := 1
   );
   port (
      Clk        : in  std_logic;
      Rst        : in  std_logic;
      -- register replies of the lane road
      ReplyValid : in  std_logic;
      ReplyByte  : in  std_logic_vector(7 downto 0);
      ReplyEnd   : in  std_logic;
      -- frames of the capture units
      CuReq      : in  std_logic_vector(15 downto 0);
      CuKind     : in  t_frame_kind_array(0 to 15);
      CuLen      : in  t_frame_len_array(0 to 15);
      CuData     : in  t_link_word_array(0 to 15);
      CuRd       : out std_logic_vector(15 downto 0);
      CuDone     : out std_logic_vector(15 downto 0);
      -- upstream lanes
      TxClk      : in  std_logic;
      TxReady    : in  std_logic;
      TxData     : out std_logic_vector(g_LANES * g_WIDTH - 1 downto 0)
   );
end entity vdr_link_frames;

architecture rtl of vdr_link_frames is

   constant c_SRC_LATENCY : positive := 2;   -- source register and the unit multiplexer
   constant c_FIFO_BITS   : positive := 9;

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
   signal unit_sel    : natural range 0 to 15;
   signal enc_done    : std_logic;
   signal unit_nr     : natural range 0 to 15;
   signal need        : unsigned(c_FIFO_BITS downto 0);
   signal free        : unsigned(c_FIFO_BITS downto 0);

   signal e_valid, e_first, e_last : std_logic;
   signal e_word      : std_logic_vector(g_WIDTH - 1 downto 0);
   signal x_valid, x_first, x_last : std_logic;
   signal x_word      : std_logic_vector(g_WIDTH - 1 downto 0);

begin

   -- Register replies of the lane road: one word per byte, offered when the read frame ended.
   p_reply : process (Clk)
   begin
      if rising_edge(Clk) then
         if Rst = '1' then
            reply_cnt <= 0;
            reply_req <= '0';
         elsif reply_req = '0' then
            if ReplyValid = '1' and reply_cnt < 256 then
               reply_buf(reply_cnt) <= ReplyByte;
               reply_cnt <= reply_cnt + 1;
            end if;
            if ReplyEnd = '1' and (reply_cnt > 0 or ReplyValid = '1') then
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

   unit_sel <= grant mod 16;

   u_mux : entity work.vdr_mux161
      generic map (g_WIDTH => g_WIDTH)
      port map (Clk => Clk, Sel => unit_sel, Din => unit_flat, Dout => unit_word);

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
