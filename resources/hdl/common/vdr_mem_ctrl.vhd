-- Memory control of a capture unit, write side (sampling clock domain). The unit's rows go into its
-- local memory, a ring of 2**g_ADDR_WIDTH rows; the core's reader (vdr_mem_read) takes them out in
-- its own clock domain. Rows are handed to the reader through the pointer FIFO: an entry says
-- "the rows up to this write position may be read", with marks for the end of a segment and of the
-- capture.
--   state 1: armed, storing the TriggerPosition rows before the trigger (triggers are ignored);
--   state 2: waiting for the trigger; the memory keeps the last TriggerPosition rows;
--   state 3: trigger seen: the trigger row is row TriggerPosition of the segment, rows are stored
--            until the segment holds SamplesPerSegment rows;
--   state 4: segment full: the segment-end entry is queued once the reader has taken every row,
--            then either the next segment (back to state 1, trigger units re-armed) or the
--            capture-end entry and done.
-- From the trigger on, rows are released to the reader as they are stored, in entries of at least
-- a sixteenth of the memory (the pointer FIFO holds a sixteenth of the memory's depth in entries,
-- so it never overflows while the memory does not). A row that finds the memory full of rows the
-- reader has not taken is lost and sets Oflw. Stop drops the current segment's rows not yet released
-- and ends the capture (segments already ended stay); Reset returns to idle and clears Oflw.
-- The pre-trigger rows wait in the memory, so a TriggerPosition of the memory's depth or more keeps
-- depth - 1 of them.
--
-- MemCfg, least significant bit first: SamplesPerSegment - 2 (burst) or blocks of depth/4 rows - 1
-- (stream) in D bits, TriggerPosition - 2 in A bits, NumberOfSegments - 1 in W bits, transfer mode
-- (1 stream), late trigger (read, not used).
--
-- Pointer entry: bits g_ADDR_WIDTH downto 0 a write position (with its lap bit), then three marks:
--   none         the rows up to the position may be read;
--   segment end  the same, and the segment ends after them;
--   capture end  the capture ends (the reader takes no rows, its position becomes the entry's);
--   skip         the segment starts at the position (pre-trigger rows given up before it are not
--                read).
-- Bit g_ADDR_WIDTH + 4 is the capture's generation, which flips at every Start on both sides: the
-- reader drops the entries of an earlier capture (left over after a Reset). The remaining bits
-- are 0.
--
-- MemWr/MemAddr decide on the sample that is at the inputs now: the memory writes the sample at the
-- same clock edge.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_mem_ctrl is
   generic (
      g_ADDR_WIDTH : positive := 10;
      g_D_BITS     : positive := 8;
      g_A_BITS     : positive := 16;
      g_W_BITS     : positive := 4;
      g_PTR_WIDTH  : positive := 19
   );
   port (
      Clk           : in  std_logic;
      Reset         : in  std_logic;
      Start         : in  std_logic;
      Stop          : in  std_logic;
      Uncond        : in  std_logic;
      MemCfg        : in  std_logic_vector(g_D_BITS + g_A_BITS + g_W_BITS + 1 downto 0);
      -- Samples: RowValid marks a row to store (qualified), Fire the trigger unit's event sample.
      RowValid      : in  std_logic;
      Fire          : in  std_logic;
      ArmTrig       : out std_logic;   -- re-arms the trigger units (start of every segment)
      Triggerable   : out std_logic;   -- state 2: the trigger units may count
      -- Local memory and pointer FIFO.
      MemWr         : out std_logic;
      MemAddr       : out std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
      RdPos         : in  unsigned(g_ADDR_WIDTH downto 0);   -- rows the reader has taken (with lap bit)
      PtrWr         : out std_logic;
      PtrData       : out std_logic_vector(g_PTR_WIDTH - 1 downto 0);
      PtrFull       : in  std_logic;
      -- State (0 idle, 1-4 as above), trigger seen in this segment, done, overflow.
      StateCode     : out std_logic_vector(2 downto 0);
      Triggered     : out std_logic;
      -- The unit's trigger for the other units: from the clock edge of the trigger sample until the
      -- segment ends, whatever gave the trigger (the trigger unit's event or Uncond); never while
      -- idle or arming the next segment.
      Event         : out std_logic;
      Done          : out std_logic;
      Oflw          : out std_logic
   );
end entity vdr_mem_ctrl;

architecture rtl of vdr_mem_ctrl is

   constant P  : natural := g_ADDR_WIDTH;
   constant F  : natural := 2 ** P;
   constant D  : natural := g_D_BITS;
   constant A  : natural := g_A_BITS;
   constant W  : natural := g_W_BITS;
   -- Rows released before an entry is queued (the last rows of a segment go with its end).
   constant c_ENTRY_ROWS : natural := (F + 15) / 16;

   type t_state is (s_idle, s_pre, s_wait, s_post, s_full, s_seg_end, s_cap_end);
   signal state     : t_state := s_idle;

   signal wp        : unsigned(P downto 0) := (others => '0');   -- next write position
   signal rp        : unsigned(P downto 0) := (others => '0');   -- oldest kept pre-trigger row
   signal rel       : unsigned(P downto 0) := (others => '0');   -- released up to here
   signal queued    : unsigned(P downto 0) := (others => '0');   -- queued to the reader up to here
   signal sps       : unsigned(31 downto 0) := (others => '0');
   signal tp        : unsigned(31 downto 0) := (others => '0');
   signal nseg      : unsigned(W downto 0) := (others => '0');
   signal seg_rows  : unsigned(31 downto 0) := (others => '0');
   signal segs_done : unsigned(W downto 0) := (others => '0');
   signal uncond_q  : std_logic := '0';
   signal event_i   : std_logic := '0';
   signal done_i    : std_logic := '0';
   signal oflw_i    : std_logic := '0';

   -- This clock's decisions.
   signal wr, trig, room : std_logic;

   signal skip_pend : std_logic := '0';   -- the segment's start is still to be queued
   signal rd_at_seg : std_logic := '0';   -- the reader has reached the segment's start
   signal gen       : std_logic := '0';   -- flips at every Start

   function entry(pos : unsigned; seg_end, cap_end, skip, g : std_logic) return std_logic_vector is
      variable e : std_logic_vector(g_PTR_WIDTH - 1 downto 0) := (others => '0');
   begin
      e(P downto 0) := std_logic_vector(pos);
      e(P + 1)      := seg_end;
      e(P + 2)      := cap_end;
      e(P + 3)      := skip;
      e(P + 4)      := g;
      return e;
   end function entry;

begin

   assert g_PTR_WIDTH >= P + 5 report "pointer entries are too narrow" severity failure;

   Oflw        <= oflw_i;
   Done        <= done_i;
   Event       <= event_i;
   Triggerable <= '1' when state = s_wait else '0';
   Triggered   <= '1' when state = s_post or state = s_full else '0';
   MemWr       <= wr;
   MemAddr     <= std_logic_vector(wp(P - 1 downto 0));

   with state select StateCode <=
      "001" when s_pre,
      "010" when s_wait,
      "011" when s_post,
      "100" when s_full | s_seg_end | s_cap_end,
      "000" when others;

   -- The memory has room for a row while the reader has taken all but F - 1 of those written. Until
   -- the reader has moved to the segment's start (the rows before it, given up while waiting for
   -- the trigger, are free), its position says nothing: the segment's own rows count.
   room <= '1' when (rd_at_seg = '1' and wp - RdPos < F) or (rd_at_seg = '0' and wp - rp < F) else '0';
   trig <= '1' when state = s_wait and (Fire = '1' or uncond_q = '1') else '0';

   p_write : process (state, RowValid, room, Reset, Start, Stop, tp, seg_rows)
   begin
      wr <= '0';
      if Reset = '0' and Start = '0' and not (Stop = '1' and state /= s_idle) and RowValid = '1' then
         case state is
            when s_pre  => if tp /= 0 then wr <= '1'; end if;
            when s_wait => wr <= '1';
            when s_post => wr <= room;
            when others => null;
         end case;
      end if;
   end process p_write;

   p_ctrl : process (Clk)
      variable mode   : std_logic;
      variable n      : unsigned(31 downto 0);
      variable rel_v  : unsigned(P downto 0);
      variable pushed : boolean;
   begin
      if rising_edge(Clk) then
         ArmTrig <= '0';
         PtrWr   <= '0';
         pushed  := false;
         rel_v   := rel;

         if wr = '1' then
            wp <= wp + 1;
         end if;
         if skip_pend = '0' and RdPos = rp then
            rd_at_seg <= '1';
         end if;

         if Reset = '1' then
            state  <= s_idle;
            wp     <= (others => '0');
            rp     <= (others => '0');
            rel    <= (others => '0');
            queued <= (others => '0');
            skip_pend <= '0';
            event_i <= '0';
            done_i <= '0';
            oflw_i <= '0';
         elsif Start = '1' then
            mode := MemCfg(D + A + W);
            if mode = '1' then
               sps <= resize((unsigned(MemCfg(D - 1 downto 0)) + 1) * to_unsigned(F / 4, 32), 32);
            else
               sps <= resize(unsigned(MemCfg(D - 1 downto 0)), 32) + 2;
            end if;
            n := resize(unsigned(MemCfg(D + A - 1 downto D)), 32) + 2;
            if A < 31 then
               n := n mod to_unsigned(2 ** A, 32);
            end if;
            -- The pre-trigger rows wait in the memory: at most its depth - 1 of them.
            if n > F - 1 then
               n := to_unsigned(F - 1, 32);
            end if;
            tp        <= n;
            nseg      <= resize(unsigned(MemCfg(D + A + W - 1 downto D + A)), W + 1) + 1;
            segs_done <= (others => '0');
            seg_rows  <= (others => '0');
            wp        <= (others => '0');
            rp        <= (others => '0');
            rel       <= (others => '0');
            queued    <= (others => '0');
            skip_pend <= '0';
            uncond_q  <= Uncond;
            event_i   <= '0';
            gen       <= not gen;
            done_i    <= '0';
            ArmTrig   <= '1';
            state     <= s_pre;
         elsif Stop = '1' and state /= s_idle then
            -- Rows already queued stay; the rest of the segment is dropped.
            state <= s_cap_end;
         else
            case state is
               when s_idle =>
                  null;

               when s_pre =>
                  if tp = 0 then
                     state <= s_wait;
                  elsif wr = '1' then
                     if seg_rows + 1 >= tp then
                        state <= s_wait;
                     end if;
                     seg_rows <= seg_rows + 1;
                  end if;

               when s_wait =>
                  if trig = '1' then
                     uncond_q <= '0';
                     event_i  <= '1';
                     -- The kept rows before the trigger and, when stored, the trigger row.
                     if wr = '1' then
                        rel_v    := wp + 1;
                        seg_rows <= tp + 1;
                        if tp + 1 >= sps then
                           state <= s_full;
                        else
                           state <= s_post;
                        end if;
                     else
                        rel_v    := wp;
                        seg_rows <= tp;
                        state    <= s_post;
                     end if;
                  elsif wr = '1' then
                     -- Keep the last TriggerPosition rows: the oldest one is given up.
                     if wp + 1 - rp > tp then
                        rp <= rp + 1;
                     end if;
                  end if;
                  if trig = '1' then
                     -- The segment starts at the oldest kept row; the reader is told so first.
                     queued    <= rp;
                     skip_pend <= '1';
                     rd_at_seg <= '0';
                  end if;

               when s_post =>
                  if RowValid = '1' then
                     if room = '0' then
                        oflw_i <= '1';
                     else
                        rel_v    := wp + 1;
                        seg_rows <= seg_rows + 1;
                        if seg_rows + 1 >= sps then
                           state <= s_full;
                        end if;
                     end if;
                  end if;

               when s_full =>
                  -- The segment's end goes with its last rows.
                  if PtrFull = '0' and skip_pend = '0' then
                     PtrWr   <= '1';
                     PtrData <= entry(rel, '1', '0', '0', gen);
                     queued  <= rel;
                     pushed  := true;
                     state   <= s_seg_end;
                  end if;

               when s_seg_end =>
                  -- Re-arm once the reader has taken every row of the segment.
                  if RdPos = queued then
                     segs_done <= segs_done + 1;
                     if segs_done + 1 >= nseg then
                        state <= s_cap_end;
                     else
                        seg_rows <= (others => '0');
                        rp       <= queued;
                        event_i  <= '0';
                        ArmTrig  <= '1';
                        state    <= s_pre;
                     end if;
                  end if;

               when s_cap_end =>
                  if PtrFull = '0' then
                     PtrWr   <= '1';
                     PtrData <= entry(queued, '0', '1', '0', gen);
                     pushed  := true;
                     skip_pend <= '0';
                     event_i <= '0';
                     done_i  <= '1';
                     state   <= s_idle;
                  end if;
            end case;

            rel <= rel_v;
            -- Queue the segment's start, then the released rows once there are enough of them.
            if not pushed and (state = s_post or state = s_full) and PtrFull = '0' then
               if skip_pend = '1' then
                  PtrWr     <= '1';
                  PtrData   <= entry(queued, '0', '0', '1', gen);
                  skip_pend <= '0';
               elsif state = s_post and rel_v - queued >= c_ENTRY_ROWS then
                  PtrWr   <= '1';
                  PtrData <= entry(rel_v, '0', '0', '0', gen);
                  queued  <= rel_v;
               end if;
            end if;
         end if;
      end if;
   end process p_ctrl;

end architecture rtl;
