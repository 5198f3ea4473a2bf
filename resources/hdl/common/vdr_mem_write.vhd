-- Frame source of one capture unit (core clock): writes the rows that the unit's reader hands
-- over into a frame buffer and offers them to the link as one frame of whole rows (kind 0, a row of
-- g_ROW bits in ceil(g_ROW / g_WORD) words, bit 0 of the row in bit 0 of its first word), at most
-- g_ROWS rows per frame. A frame is offered when the buffer is full, when a mark follows, or after
-- g_FLUSH clocks without a new row. The marks become frames of their own after the rows before
-- them: segment end (kind 1, the segment's index from 0) and capture end (kind 2, the number of rows
-- of the ended segments). The link reads a frame word by word (Rd, Data one clock later) and
-- frees it with Done. Start and Rst clear the buffer and the counts (a frame being sent is
-- finished first).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_mem_write is
   generic (
      g_WORD       : positive := 32;
      g_ROW        : positive := 8;
      g_ROWS       : positive := 64;
      g_RD_LATENCY : positive := 2;
      g_FLUSH      : positive := 64
   );
   port (
      Clk        : in  std_logic;
      Rst        : in  std_logic;
      Start      : in  std_logic;
      -- rows and marks of the reader
      RowReady   : out std_logic;
      RowValid   : in  std_logic;
      Row        : in  std_logic_vector(g_ROW - 1 downto 0);
      SegEnd     : in  std_logic;
      CaptureEnd : in  std_logic;
      Count      : in  unsigned(31 downto 0);
      -- frame offered to the link
      Req        : out std_logic;
      Kind       : out t_frame_kind;
      Len        : out t_frame_len;
      Rd         : in  std_logic;
      Data       : out t_link_word;
      Done       : in  std_logic;
      -- rows handed to the link since Start and in the current segment, segments ended, the
      -- capture-end frame sent; Underflow: the link read with no frame offered (sticky)
      RowsSent   : out unsigned(31 downto 0);
      SegRows    : out unsigned(31 downto 0);
      SegsEnded  : out unsigned(15 downto 0);
      CapSent    : out std_logic;
      Underflow  : out std_logic
   );
end entity vdr_mem_write;

architecture rtl of vdr_mem_write is

   constant S : positive := (g_ROW + g_WORD - 1) / g_WORD;   -- words per row

   type t_ram is array (0 to g_ROWS - 1) of std_logic_vector(S * g_WORD - 1 downto 0);
   type t_state is (s_fill, s_close, s_offer);

   signal ram       : t_ram;
   signal state     : t_state := s_fill;
   signal stored    : natural range 0 to g_ROWS := 0;
   signal hist      : std_logic_vector(g_RD_LATENCY downto 0) := (others => '0');
   signal ready_i   : std_logic := '0';
   signal idle      : natural range 0 to g_FLUSH := 0;
   signal pend_seg  : std_logic := '0';
   signal pend_cap  : std_logic := '0';
   signal cap_count : unsigned(31 downto 0) := (others => '0');
   signal seg_index : unsigned(15 downto 0) := (others => '0');
   signal sent      : unsigned(31 downto 0) := (others => '0');
   signal kind_i    : t_frame_kind := c_KIND_ROWS;
   signal rd_row    : natural range 0 to g_ROWS - 1 := 0;
   signal rd_part   : natural range 0 to S - 1 := 0;
   signal restart   : std_logic := '0';
   signal seg_rows  : unsigned(31 downto 0) := (others => '0');
   signal cap_sent  : std_logic := '0';
   signal uflw      : std_logic := '0';

   function in_flight(h : std_logic_vector) return natural is
      variable n : natural := 0;
   begin
      for i in h'range loop
         if h(i) = '1' then
            n := n + 1;
         end if;
      end loop;
      return n;
   end function in_flight;

begin

   RowReady  <= ready_i;
   Kind      <= kind_i;
   RowsSent  <= sent;
   SegsEnded <= seg_index;
   SegRows   <= seg_rows;
   CapSent   <= cap_sent;
   Underflow <= uflw;
   Req       <= '1' when state = s_offer else '0';
   Len       <= to_unsigned(stored * S, 16) when kind_i = c_KIND_ROWS else to_unsigned(1, 16);

   -- Rows are asked for only while the buffer has room for every row already asked for.
   ready_i <= '1' when state = s_fill and pend_seg = '0' and pend_cap = '0'
                       and stored + in_flight(hist) < g_ROWS else '0';

   p_fill : process (Clk)
      variable row_word : std_logic_vector(S * g_WORD - 1 downto 0);
   begin
      if rising_edge(Clk) then
         hist <= hist(hist'high - 1 downto 0) & ready_i;
         if SegEnd = '1' then
            pend_seg <= '1';
         end if;
         if CaptureEnd = '1' then
            pend_cap  <= '1';
            cap_count <= Count;
         end if;
         if RowValid = '1' and stored < g_ROWS then
            row_word := (others => '0');
            row_word(g_ROW - 1 downto 0) := Row;
            ram(stored) <= row_word;
            stored <= stored + 1;
            idle   <= 0;
         elsif idle < g_FLUSH then
            idle <= idle + 1;
         end if;

         if Rd = '1' and state /= s_offer then
            uflw <= '1';
         end if;

         case state is
            when s_fill =>
               if stored = g_ROWS or (stored > 0 and (pend_seg = '1' or pend_cap = '1' or idle = g_FLUSH)) then
                  state <= s_close;
               elsif stored = 0 and RowValid = '0' and (pend_seg = '1' or pend_cap = '1') and
                     in_flight(hist) = 0 then
                  if pend_seg = '1' then
                     kind_i <= c_KIND_SEG_END;
                  else
                     kind_i <= c_KIND_CAP_END;
                  end if;
                  state <= s_offer;
               end if;
               rd_row  <= 0;
               rd_part <= 0;

            when s_close =>
               -- No row is asked for any more; the ones in flight still land.
               if in_flight(hist) = 0 and RowValid = '0' then
                  kind_i <= c_KIND_ROWS;
                  state  <= s_offer;
               end if;

            when s_offer =>
               if Rd = '1' then
                  if kind_i = c_KIND_ROWS then
                     Data <= (others => '0');
                     Data(g_WORD - 1 downto 0) <= ram(rd_row)((rd_part + 1) * g_WORD - 1 downto rd_part * g_WORD);
                     if rd_part = S - 1 then
                        rd_part <= 0;
                        if rd_row < g_ROWS - 1 then
                           rd_row <= rd_row + 1;
                        end if;
                     else
                        rd_part <= rd_part + 1;
                     end if;
                  elsif kind_i = c_KIND_SEG_END then
                     Data <= std_logic_vector(resize(seg_index, 64));
                  else
                     Data <= std_logic_vector(resize(cap_count, 64));
                  end if;
               end if;
               if Done = '1' then
                  state <= s_fill;
                  if kind_i = c_KIND_ROWS then
                     sent     <= sent + stored;
                     seg_rows <= seg_rows + stored;
                     stored   <= 0;
                     idle   <= 0;
                  elsif kind_i = c_KIND_SEG_END then
                     pend_seg  <= '0';
                     seg_index <= seg_index + 1;
                     seg_rows  <= (others => '0');
                  else
                     pend_cap <= '0';
                     cap_sent <= '1';
                  end if;
               end if;
         end case;

         if Rst = '1' then
            uflw <= '0';
         end if;
         if Start = '1' or Rst = '1' then
            restart <= '1';
         elsif restart = '1' and state /= s_offer then
            stored    <= 0;
            pend_seg  <= '0';
            pend_cap  <= '0';
            seg_index <= (others => '0');
            sent      <= (others => '0');
            seg_rows  <= (others => '0');
            cap_sent  <= '0';
            idle      <= 0;
            restart   <= '0';
            state     <= s_fill;
         end if;
      end if;
   end process p_fill;

end architecture rtl;
