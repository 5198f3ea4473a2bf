-- Memory reader of a capture unit (core clock domain): takes the entries of the unit's pointer FIFO
-- (see vdr_mem_ctrl for their meaning) and reads the rows they release from the unit's local
-- memory, in order, as a stream of rows and marks:
--   OutValid/OutRow  a row;
--   OutSegEnd        a segment ended after the rows before it;
--   OutCaptureEnd    the capture ended; OutCount = rows of the ended segments.
-- A row is read while OutReady is set; it comes out g_RD_LATENCY clocks later whatever OutReady
-- is then, so a consumer that drops OutReady must take up to g_RD_LATENCY more rows. RdPos tells
-- the write side, Gray coded, how many rows have been taken (with the lap bit), so it never
-- overwrites a row not yet read. Start (the unit's start, seen in this clock domain) sets the
-- position and the counts back to 0 and flips the generation: entries of an earlier capture (left
-- in the FIFO after a Reset) carry the old one and are dropped. After Rst (the unit's Reset) the
-- reader drops every entry until the next Start.
-- The pointer FIFO gives an entry one clock after it sees PtrRdEn (PtrRdEn is a register).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_mem_read is
   generic (
      g_ADDR_WIDTH  : positive := 10;
      g_ROW_WIDTH   : positive := 8;
      g_PTR_WIDTH   : positive := 19;
      g_RD_LATENCY  : positive := 2
   );
   port (
      Clk           : in  std_logic;
      Rst           : in  std_logic;
      Start         : in  std_logic;
      PtrEmpty      : in  std_logic;
      PtrRdEn       : out std_logic;
      PtrData       : in  std_logic_vector(g_PTR_WIDTH - 1 downto 0);
      MemRdAddr     : out std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
      MemRdData     : in  std_logic_vector(g_ROW_WIDTH - 1 downto 0);
      RdPos         : out std_logic_vector(g_ADDR_WIDTH downto 0);
      OutReady      : in  std_logic;
      OutValid      : out std_logic;
      OutRow        : out std_logic_vector(g_ROW_WIDTH - 1 downto 0);
      OutSegEnd     : out std_logic;
      OutCaptureEnd : out std_logic;
      OutCount      : out unsigned(31 downto 0)
   );
end entity vdr_mem_read;

architecture rtl of vdr_mem_read is

   constant P : natural := g_ADDR_WIDTH;

   type t_state is (r_idle, r_req, r_fetch, r_read, r_drain);
   signal state    : t_state := r_idle;
   signal rd       : unsigned(P downto 0) := (others => '0');   -- next row to read
   signal taken    : unsigned(P downto 0) := (others => '0');   -- rows out of the memory
   signal last     : unsigned(P downto 0) := (others => '0');   -- end of the current entry
   signal seg_end  : std_logic := '0';
   signal cap_end  : std_logic := '0';
   signal in_fly   : std_logic_vector(g_RD_LATENCY - 1 downto 0) := (others => '0');
   signal sent     : unsigned(31 downto 0) := (others => '0');
   signal ended    : unsigned(31 downto 0) := (others => '0');
   signal gray     : std_logic_vector(P downto 0) := (others => '0');
   signal gen      : std_logic := '0';
   signal dead     : std_logic := '0';   -- Reset seen, no Start since

begin

   OutCount <= ended;
   RdPos    <= gray;

   p_read : process (Clk)
      variable pos : unsigned(P downto 0);
      variable v   : std_logic_vector(g_RD_LATENCY - 1 downto 0);
   begin
      if rising_edge(Clk) then
         PtrRdEn       <= '0';
         OutValid      <= '0';
         OutSegEnd     <= '0';
         OutCaptureEnd <= '0';

         -- Rows whose read was issued g_RD_LATENCY clocks ago.
         v := (others => '0');
         for i in 1 to g_RD_LATENCY - 1 loop
            v(i) := in_fly(i - 1);
         end loop;
         if in_fly(g_RD_LATENCY - 1) = '1' then
            OutValid <= '1';
            OutRow   <= MemRdData;
            taken    <= taken + 1;
            sent     <= sent + 1;
         end if;

         if Start = '1' then
            gen  <= not gen;
            dead <= '0';
         elsif Rst = '1' then
            dead <= '1';
         end if;
         if Rst = '1' or Start = '1' then
            state <= r_idle;
            rd    <= (others => '0');
            taken <= (others => '0');
            sent  <= (others => '0');
            ended <= (others => '0');
            cap_end <= '0';
            seg_end <= '0';
            v     := (others => '0');
            OutValid <= '0';
         else
            case state is
               when r_idle =>
                  if PtrEmpty = '0' then
                     PtrRdEn <= '1';
                     state   <= r_req;
                  end if;

               when r_req =>
                  -- The FIFO takes the request at this edge.
                  state <= r_fetch;

               when r_fetch =>
                  -- The entry is on PtrData now.
                  state <= r_idle;
                  pos   := unsigned(PtrData(P downto 0));
                  if PtrData(P + 4) /= gen or dead = '1' then
                     null;   -- an earlier capture's entry
                  elsif PtrData(P + 2) = '1' then
                     -- Capture end: after the rows still in flight.
                     seg_end <= '0';
                     cap_end <= '1';
                     state   <= r_drain;
                  elsif PtrData(P + 3) = '1' then
                     rd    <= pos;
                     taken <= pos;
                  else
                     last    <= pos;
                     seg_end <= PtrData(P + 1);
                     state   <= r_read;
                  end if;

               when r_read =>
                  if rd = last then
                     state <= r_drain;
                  elsif OutReady = '1' then
                     MemRdAddr <= std_logic_vector(rd(P - 1 downto 0));
                     rd        <= rd + 1;
                     v(0)      := '1';
                  end if;

               when r_drain =>
                  if in_fly = (in_fly'range => '0') then
                     if seg_end = '1' then
                        OutSegEnd <= '1';
                        ended     <= sent;
                        state     <= r_idle;
                     elsif cap_end = '1' then
                        OutCaptureEnd <= '1';
                        state         <= r_idle;
                     else
                        state <= r_idle;
                     end if;
                     seg_end <= '0';
                     cap_end <= '0';
                  end if;
            end case;
         end if;
         in_fly <= v;
      end if;
   end process p_read;

   -- The write side follows the rows taken, Gray coded for its clock domain.
   p_gray : process (Clk)
   begin
      if rising_edge(Clk) then
         gray <= std_logic_vector(taken xor shift_right(taken, 1));
      end if;
   end process p_gray;

end architecture rtl;
