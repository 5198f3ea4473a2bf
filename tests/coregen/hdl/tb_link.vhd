-- Link bench: g_UNITS frame buffers (vdr_mem_write) fed like the units' memory readers with rows
-- (g_ROW_BITS bits: unit << 24 | row number within the capture) and marks (g_SEGMENTS segments of
-- g_ROWS rows, then the capture end), one row every g_ROW_GAP core clocks as long as the buffer asks
-- for rows, through the frame side of the core's link (vdr_link_frames: arbiter, encoder, error
-- generator, upstream lanes). Output g_OUT: one line per transmit clock, the lanes' words in hex, lane 0 first.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

library work;
use work.vdr_pkg.all;

entity tb_link is
   generic (
      g_UNITS    : positive := 3;
      g_LANES    : positive := 2;
      g_WIDTH    : positive := 32;
      g_SCRAMBLE : natural  := 1;
      g_ERR_GEN  : natural  := 0;
      g_ROW_BITS : positive := 40;
      g_ROWS     : positive := 100;
      g_SEGMENTS : positive := 2;
      g_ROW_GAP  : positive := 1;
      g_OUT      : string   := "link.txt"
   );
end entity tb_link;

architecture bench of tb_link is

   constant R : positive := g_ROW_BITS;

   signal clk      : std_logic := '0';
   signal tx_clk   : std_logic := '0';
   signal rst      : std_logic := '1';
   signal running  : boolean := true;
   signal tx_ready : std_logic := '0';
   signal tx_data  : std_logic_vector(g_LANES * g_WIDTH - 1 downto 0);
   signal finished : std_logic_vector(15 downto 0) := (others => '1');

   signal cu_req   : std_logic_vector(15 downto 0) := (others => '0');
   signal cu_kind  : t_frame_kind_array(0 to 15) := (others => (others => '0'));
   signal cu_len   : t_frame_len_array(0 to 15) := (others => (others => '0'));
   signal cu_data  : t_link_word_array(0 to 15) := (others => (others => '0'));
   signal cu_rd    : std_logic_vector(15 downto 0);
   signal cu_done  : std_logic_vector(15 downto 0);

begin

   clk    <= not clk after 5 ns when running else '0';
   tx_clk <= not tx_clk after 4 ns when running else '0';

   p_rst : process
   begin
      wait for 100 ns;
      rst <= '0';
      wait for 200 ns;
      tx_ready <= '1';
      wait;
   end process p_rst;

   g_unit : for u in 0 to g_UNITS - 1 generate
      signal ready, valid, seg_end, cap_end : std_logic := '0';
      signal row   : std_logic_vector(R - 1 downto 0) := (others => '0');
      signal count : unsigned(31 downto 0) := (others => '0');
      signal cap_sent : std_logic;
   begin
      u_buf : entity work.vdr_mem_write
         generic map (g_WORD => g_WIDTH, g_ROW => R, g_ROWS => 64, g_RD_LATENCY => 2)
         port map (
            Clk => clk, Rst => rst, Start => '0', RowReady => ready, RowValid => valid, Row => row,
            SegEnd => seg_end, CaptureEnd => cap_end, Count => count, Req => cu_req(u),
            Kind => cu_kind(u), Len => cu_len(u), Rd => cu_rd(u), Data => cu_data(u),
            Done => cu_done(u), RowsSent => open, SegRows => open, SegsEnded => open,
            CapSent => cap_sent, Underflow => open);

      -- A reader: a row asked for with RowReady comes two clocks later.
      p_reader : process
         variable n      : natural := 0;
         variable issued : std_logic_vector(1 downto 0) := "00";
         variable gap    : natural := 0;
         variable seg    : natural := 0;
         variable in_seg : natural := 0;
      begin
         finished(u) <= '0';
         wait until rst = '0';
         while seg < g_SEGMENTS loop
            wait until rising_edge(clk);
            valid <= issued(1);
            if issued(1) = '1' then
               row <= std_logic_vector(to_unsigned(u, 8)) & std_logic_vector(to_unsigned(n, R - 8));
               n := n + 1;
            end if;
            issued(1) := issued(0);
            issued(0) := '0';
            if gap > 0 then
               gap := gap - 1;
            elsif ready = '1' and in_seg < g_ROWS then
               issued(0) := '1';
               in_seg := in_seg + 1;
               gap := g_ROW_GAP - 1;
            end if;
            if in_seg = g_ROWS and issued = "00" and valid = '0' then
               wait until rising_edge(clk);
               valid   <= '0';
               seg_end <= '1';
               wait until rising_edge(clk);
               seg_end <= '0';
               seg    := seg + 1;
               in_seg := 0;
            end if;
         end loop;
         wait until rising_edge(clk);
         valid   <= '0';
         count   <= to_unsigned(n, 32);
         cap_end <= '1';
         wait until rising_edge(clk);
         cap_end <= '0';
         wait until cap_sent = '1';
         finished(u) <= '1';
         wait;
      end process p_reader;

   end generate g_unit;

   u_lnk : entity work.vdr_link_frames
      generic map (g_W_ERR_GEN => g_ERR_GEN, g_LANES => g_LANES, g_WIDTH => g_WIDTH,
                   g_SCRAMBLE => g_SCRAMBLE)
      port map (
         Clk => clk, Rst => rst, ReplyValid => '0', ReplyByte => x"00", ReplyEnd => '0',
         CuReq => cu_req, CuKind => cu_kind, CuLen => cu_len, CuData => cu_data,
         CuRd => cu_rd, CuDone => cu_done,
         TxClk => tx_clk, TxReady => tx_ready, TxData => tx_data);

   p_record : process
      file f     : text;
      variable l : line;
      variable st : file_open_status;
      variable tail : natural := 0;
   begin
      file_open(st, f, g_OUT, write_mode);
      assert st = open_ok report "cannot open " & g_OUT severity failure;
      while tail < 2000 loop
         wait until rising_edge(tx_clk);
         for i in 0 to g_LANES - 1 loop
            hwrite(l, tx_data((i + 1) * g_WIDTH - 1 downto i * g_WIDTH));
            if i < g_LANES - 1 then
               write(l, ' ');
            end if;
         end loop;
         writeline(f, l);
         -- a while after every unit's capture-end frame left the buffer, the lanes are idle again
         if finished = x"FFFF" then
            tail := tail + 1;
         end if;
      end loop;
      file_close(f);
      running <= false;
      wait;
   end process p_record;

end architecture bench;
