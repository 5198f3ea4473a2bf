-- Register road over the downstream lane. In the lane's clock the aligned words (First<<8 |
-- Last<<9 | Data, up to g_WIDTH/16 per lane word) queue up and pass, up to three in one entry
-- (bits 31-30 their count), through the message buffer (u_msg_fifo) into the core clock; a word
-- that finds the queue full is lost and flagged (Overflow, sticky until Rst). In the core clock they become the register file's byte interface:
-- a First word starts a frame (FrameStart, then the byte); the bytes of a write frame are written;
-- in a read frame (bit 6 of byte 0) every word after the two request bytes is a placeholder that
-- asks the register file for the next reply byte (RdReq). The reply bytes go out on ReplyValid/
-- ReplyByte and ReplyEnd closes the reply at the frame's Last word.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_rx_decoder is
   generic (
      g_WIDTH : positive := 32
   );
   port (
      -- lane clock
      RxClk      : in  std_logic;
      RxRst      : in  std_logic;
      Sym        : in  std_logic_vector(g_WIDTH - 1 downto 0);
      SymValid   : in  std_logic_vector(g_WIDTH / 16 - 1 downto 0);
      Overflow   : out std_logic;
      -- core clock
      Clk        : in  std_logic;
      Rst        : in  std_logic;
      FrameStart : out std_logic;
      WrValid    : out std_logic;
      WrData     : out std_logic_vector(7 downto 0);
      RdReq      : out std_logic;
      RdValid    : in  std_logic;
      RdData     : in  std_logic_vector(7 downto 0);
      ReplyValid : out std_logic;
      ReplyByte  : out std_logic_vector(7 downto 0);
      ReplyEnd   : out std_logic
   );
end entity vdr_rx_decoder;

architecture rtl of vdr_rx_decoder is

   constant c_SYMS  : natural := g_WIDTH / 16;
   constant c_QUEUE : natural := 64;
   constant c_RD_WAIT : natural := 7;

   type t_queue is array (0 to c_QUEUE - 1) of std_logic_vector(9 downto 0);

   signal queue    : t_queue;
   signal q_count  : natural range 0 to c_QUEUE := 0;
   signal ovf      : std_logic := '0';
   signal fifo_wr  : std_logic := '0';
   signal fifo_in  : std_logic_vector(31 downto 0);
   signal fifo_full: std_logic;
   signal fifo_rd  : std_logic := '0';
   signal fifo_out : std_logic_vector(31 downto 0);
   signal entry    : std_logic_vector(31 downto 0) := (others => '0');
   signal part     : natural range 0 to 2 := 0;
   signal fifo_empty : std_logic;

   type t_state is (s_idle, s_fetch, s_entry, s_word, s_byte, s_wait, s_next);
   signal state    : t_state := s_idle;
   signal word     : std_logic_vector(9 downto 0) := (others => '0');
   signal index    : natural range 0 to 3 := 0;
   signal is_read  : std_logic := '0';
   signal in_frame : std_logic := '0';
   signal wait_cnt : natural range 0 to c_RD_WAIT := 0;

begin

   Overflow <= ovf;

   -- Lane side: queue the words of this lane word, hand the oldest to the buffer.
   p_queue : process (RxClk)
      variable q : t_queue;
      variable n : natural range 0 to c_QUEUE + c_SYMS;
   begin
      if rising_edge(RxClk) then
         fifo_wr <= '0';
         if RxRst = '1' then
            q_count <= 0;
            ovf     <= '0';
         else
            q := queue;
            n := q_count;
            if n > 0 and fifo_full = '0' then
               fifo_in <= (others => '0');
               for j in 0 to 2 loop
                  if n > 0 then
                     fifo_in(10 * j + 9 downto 10 * j) <= q(0);
                     fifo_in(31 downto 30) <= std_logic_vector(to_unsigned(j + 1, 2));
                     for i in 0 to c_QUEUE - 2 loop
                        q(i) := q(i + 1);
                     end loop;
                     n := n - 1;
                  end if;
               end loop;
               fifo_wr <= '1';
            end if;
            for k in 0 to c_SYMS - 1 loop
               if SymValid(k) = '1' then
                  if n < c_QUEUE then
                     q(n) := Sym(16 * k + 9 downto 16 * k);
                     n := n + 1;
                  else
                     ovf <= '1';
                  end if;
               end if;
            end loop;
            queue   <= q;
            q_count <= n;
         end if;
      end if;
   end process p_queue;

   u_msg_fifo : entity work.vdr_rx_msg_buffer
      generic map (g_WIDTH => 32)
      port map (
         WrClk  => RxClk,
         WrRst  => RxRst,
         WrEn   => fifo_wr,
         WrData => fifo_in,
         Full   => fifo_full,
         Free   => open,
         RdClk  => Clk,
         RdRst  => Rst,
         RdEn   => fifo_rd,
         RdData => fifo_out,
         Empty  => fifo_empty
      );

   -- Core side: one word at a time.
   p_decode : process (Clk)
   begin
      if rising_edge(Clk) then
         fifo_rd    <= '0';
         FrameStart <= '0';
         WrValid    <= '0';
         RdReq      <= '0';
         ReplyValid <= '0';
         ReplyEnd   <= '0';
         if Rst = '1' then
            state    <= s_idle;
            in_frame <= '0';
         else
            case state is
               when s_idle =>
                  if fifo_empty = '0' then
                     fifo_rd <= '1';
                     state   <= s_fetch;
                  end if;

               when s_fetch =>
                  state <= s_entry;

               when s_entry =>
                  entry <= fifo_out;
                  part  <= 0;
                  state <= s_word;

               when s_next =>
                  if part < 2 and to_integer(unsigned(entry(31 downto 30))) > part + 1 then
                     part  <= part + 1;
                     state <= s_word;
                  else
                     state <= s_idle;
                  end if;

               when s_word =>
                  word <= entry(10 * part + 9 downto 10 * part);
                  if entry(10 * part + 8) = '1' then
                     -- First word: a new frame, whatever came before.
                     if in_frame = '1' and is_read = '1' then
                        ReplyEnd <= '1';
                     end if;
                     FrameStart <= '1';
                     in_frame   <= '1';
                     index      <= 0;
                     is_read    <= entry(10 * part + 6);
                     state      <= s_byte;
                  elsif in_frame = '1' then
                     state <= s_byte;
                  else
                     state <= s_next;   -- not in a frame: dropped
                  end if;

               when s_byte =>
                  if is_read = '1' and index = 2 then
                     RdReq    <= '1';
                     wait_cnt <= 0;
                     state    <= s_wait;
                  else
                     WrValid <= '1';
                     WrData  <= word(7 downto 0);
                     if index < 2 then
                        index <= index + 1;
                     end if;
                     if word(9) = '1' then
                        in_frame <= '0';
                     end if;
                     state <= s_next;
                  end if;

               when s_wait =>
                  if RdValid = '1' or wait_cnt = c_RD_WAIT then
                     ReplyValid <= '1';
                     if RdValid = '1' then
                        ReplyByte <= RdData;
                     else
                        ReplyByte <= x"FF";
                     end if;
                     if word(9) = '1' then
                        in_frame <= '0';
                        ReplyEnd <= '1';
                     end if;
                     state <= s_next;
                  else
                     wait_cnt <= wait_cnt + 1;
                  end if;
            end case;
         end if;
      end if;
   end process p_decode;

end architecture rtl;
