-- Memory control of a capture unit. Holds the unit's rows in its capture FIFO and hands them to the
-- link side segment by segment:
--   state 1: armed, storing the TriggerPosition rows before the trigger (triggers are ignored);
--   state 2: waiting for the trigger; the FIFO keeps the last TriggerPosition rows;
--   state 3: trigger seen: the trigger row is row TriggerPosition of the segment, rows are stored
--            until the segment holds SamplesPerSegment rows;
--   state 4: segment full, the last rows leave; then a segment-end mark, and either the next
--            segment (back to state 1, trigger units re-armed) or the capture-end mark and done.
-- Rows leave the FIFO from state 3 on, one per clock while OutReady is set. A row that finds the
-- FIFO full in state 3 is lost and sets Oflw. Stop drops the current segment and ends the capture
-- (segments already ended stay); Reset returns to idle and clears Oflw.
-- The pre-trigger rows wait in the FIFO, so a TriggerPosition of FifoDepth or more keeps
-- FifoDepth - 1 of them. MemCfg, least significant bit first: SamplesPerSegment - 2 (burst) or blocks of FifoDepth/4
-- rows - 1 (stream) in D bits, TriggerPosition - 2 in A bits, NumberOfSegments - 1 in W bits,
-- transfer mode (1 stream), late trigger.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_mem_ctrl is
   generic (
      g_ROW_WIDTH  : positive := 8;
      g_FIFO_DEPTH : positive := 1024;
      g_D_BITS     : positive := 8;
      g_A_BITS     : positive := 16;
      g_W_BITS     : positive := 4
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
      Row           : in  std_logic_vector(g_ROW_WIDTH - 1 downto 0);
      Fire          : in  std_logic;
      ArmTrig       : out std_logic;   -- re-arms the trigger units (start of every segment)
      Triggerable   : out std_logic;   -- state 2: the trigger units may count
      -- Link side: one item per clock, a row or a mark.
      OutReady      : in  std_logic;
      OutValid      : out std_logic;
      OutRow        : out std_logic_vector(g_ROW_WIDTH - 1 downto 0);
      OutSegEnd     : out std_logic;
      OutCaptureEnd : out std_logic;
      OutCount      : out unsigned(31 downto 0);   -- rows of the ended segments
      Oflw          : out std_logic;
      -- Pointer, blocks, remaining captures, state, flag, done (least significant bit first).
      Status        : out std_logic_vector(f_nr_of_bits(g_FIFO_DEPTH - 1) + g_D_BITS + g_W_BITS + 4 downto 0)
   );
end entity vdr_mem_ctrl;

architecture rtl of vdr_mem_ctrl is

   constant F  : natural := g_FIFO_DEPTH;
   constant P  : natural := f_nr_of_bits(F - 1);
   constant D  : natural := g_D_BITS;
   constant A  : natural := g_A_BITS;
   constant W  : natural := g_W_BITS;

   type t_ram is array (0 to F - 1) of std_logic_vector(g_ROW_WIDTH - 1 downto 0);
   signal ram : t_ram;

   type t_state is (s_idle, s_pre, s_wait, s_post, s_full, s_seg_end, s_cap_end);
   signal state     : t_state := s_idle;

   signal wp, rp    : unsigned(P downto 0) := (others => '0');   -- one bit more than the address
   signal sps       : unsigned(31 downto 0) := (others => '0');
   signal tp        : unsigned(31 downto 0) := (others => '0');
   signal nseg      : unsigned(W downto 0) := (others => '0');
   signal seg_rows  : unsigned(31 downto 0) := (others => '0');
   signal segs_done : unsigned(W downto 0) := (others => '0');
   signal sent      : unsigned(31 downto 0) := (others => '0');
   signal ended     : unsigned(31 downto 0) := (others => '0');
   signal uncond_q  : std_logic := '0';
   signal done      : std_logic := '0';
   signal oflw_i    : std_logic := '0';
   signal state_code: std_logic_vector(2 downto 0);

   function used(w_p, r_p : unsigned) return unsigned is
   begin
      return w_p - r_p;
   end function used;

begin

   Oflw        <= oflw_i;
   OutCount    <= ended;
   Triggerable <= '1' when state = s_wait else '0';

   with state select state_code <=
      "001" when s_pre,
      "010" when s_wait,
      "011" when s_post,
      "100" when s_full | s_seg_end | s_cap_end,
      "000" when others;

   p_status : process (wp, sent, nseg, segs_done, state_code, done)
      variable blocks : unsigned(31 downto 0);
      variable remain : unsigned(W downto 0);
   begin
      blocks := sent / to_unsigned(F / 4, 32);
      if segs_done < nseg then
         remain := nseg - segs_done - 1;
      else
         remain := (others => '0');
      end if;
      Status(P - 1 downto 0)             <= std_logic_vector(wp(P - 1 downto 0));
      Status(P + D - 1 downto P)         <= std_logic_vector(blocks(D - 1 downto 0));
      Status(P + D + W - 1 downto P + D) <= std_logic_vector(remain(W - 1 downto 0));
      Status(P + D + W + 2 downto P + D + W) <= state_code;
      Status(P + D + W + 3)              <= '0';
      Status(P + D + W + 4)              <= done;
   end process p_status;

   p_ctrl : process (Clk)
      variable wr, rd, trig : boolean;
      variable mode         : std_logic;
      variable n            : unsigned(31 downto 0);
   begin
      if rising_edge(Clk) then
         ArmTrig       <= '0';
         OutValid      <= '0';
         OutSegEnd     <= '0';
         OutCaptureEnd <= '0';
         wr := false;
         rd := false;

         if Reset = '1' then
            state  <= s_idle;
            wp     <= (others => '0');
            rp     <= (others => '0');
            done   <= '0';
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
            -- The pre-trigger rows wait in the FIFO: at most FifoDepth - 1 of them.
            if n > F - 1 then
               n := to_unsigned(F - 1, 32);
            end if;
            tp        <= n;
            nseg      <= resize(unsigned(MemCfg(D + A + W - 1 downto D + A)), W + 1) + 1;
            segs_done <= (others => '0');
            seg_rows  <= (others => '0');
            sent      <= (others => '0');
            ended     <= (others => '0');
            wp        <= (others => '0');
            rp        <= (others => '0');
            uncond_q  <= Uncond;
            done      <= '0';
            ArmTrig   <= '1';
            state     <= s_pre;
         elsif Stop = '1' and state /= s_idle then
            rp    <= wp;
            state <= s_cap_end;
         else
            case state is
               when s_idle =>
                  null;

               when s_pre =>
                  if tp = 0 then
                     state <= s_wait;
                  elsif RowValid = '1' then
                     wr := true;
                     if seg_rows + 1 >= tp then
                        state <= s_wait;
                     end if;
                     seg_rows <= seg_rows + 1;
                  end if;

               when s_wait =>
                  trig := Fire = '1' or uncond_q = '1';
                  if trig then
                     uncond_q <= '0';
                     if RowValid = '1' then
                        wr := true;
                        seg_rows <= tp + 1;
                        if tp + 1 >= sps then
                           state <= s_full;
                        else
                           state <= s_post;
                        end if;
                     else
                        seg_rows <= tp;
                        state    <= s_post;
                     end if;
                  elsif RowValid = '1' then
                     -- Keep the last TriggerPosition rows: the oldest one leaves.
                     wr := true;
                     if used(wp, rp) >= tp then
                        rp <= rp + 1;
                     end if;
                  end if;

               when s_post =>
                  if RowValid = '1' then
                     if used(wp, rp) >= F then
                        oflw_i <= '1';
                     else
                        wr := true;
                        seg_rows <= seg_rows + 1;
                        if seg_rows + 1 >= sps then
                           state <= s_full;
                        end if;
                     end if;
                  end if;

               when s_full =>
                  if used(wp, rp) = 0 then
                     state <= s_seg_end;
                  end if;

               when s_seg_end =>
                  OutSegEnd <= '1';
                  ended     <= sent;
                  segs_done <= segs_done + 1;
                  if segs_done + 1 >= nseg then
                     state <= s_cap_end;
                  else
                     seg_rows <= (others => '0');
                     ArmTrig  <= '1';
                     state    <= s_pre;
                  end if;

               when s_cap_end =>
                  OutCaptureEnd <= '1';
                  done          <= '1';
                  state         <= s_idle;
            end case;

            -- Rows leave from state 3 on.
            if (state = s_post or state = s_full) and OutReady = '1' and used(wp, rp) /= 0 then
               rd := true;
            end if;
         end if;

         if wr then
            ram(to_integer(wp(P - 1 downto 0))) <= Row;
            wp <= wp + 1;
         end if;
         if rd then
            OutRow   <= ram(to_integer(rp(P - 1 downto 0)));
            OutValid <= '1';
            rp       <= rp + 1;
            sent     <= sent + 1;
         end if;
      end if;
   end process p_ctrl;

end architecture rtl;
