-- Bench of the downstream symbol alignment: idle symbols, then data symbols (marker 0xA, the
-- values 1 to 6), idle symbols again and data symbols 0x101 to 0x106, all at the bit offset
-- g_OFFSET of words of g_WIDTH bits. Every data symbol must come out once, in order, after the
-- aligner has locked; it reports "ALIGN OK" and ends, or fails.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity tb_gt_rx_align is
   generic (
      g_WIDTH  : positive := 32;
      g_OFFSET : natural := 0
   );
end entity tb_gt_rx_align;

architecture bench of tb_gt_rx_align is

   constant c_IDLE : std_logic_vector(15 downto 0) := x"5A5A";

   type t_symbols is array (natural range <>) of std_logic_vector(15 downto 0);

   function f_data(v : natural) return std_logic_vector is
   begin
      return "101000" & std_logic_vector(to_unsigned(v, 10));
   end function f_data;

   constant c_SENT : t_symbols := (
      c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE,
      f_data(1), f_data(2), f_data(3), f_data(4), f_data(5), f_data(6),
      c_IDLE, c_IDLE, c_IDLE,
      f_data(16#101#), f_data(16#102#), f_data(16#103#), f_data(16#104#), f_data(16#105#), f_data(16#106#),
      c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE, c_IDLE);
   constant c_EXPECTED : t_symbols := (f_data(1), f_data(2), f_data(3), f_data(4), f_data(5), f_data(6),
                                       f_data(16#101#), f_data(16#102#), f_data(16#103#), f_data(16#104#),
                                       f_data(16#105#), f_data(16#106#));

   -- The line's bits in the order sent: g_OFFSET bits of no symbol, then every symbol from its
   -- bit 0, then idle symbols to fill the last words.
   function f_stream return std_logic_vector is
      constant n : natural := g_OFFSET + 16 * c_SENT'length;
      variable words : natural := (n + g_WIDTH - 1) / g_WIDTH + 4;
      variable s : std_logic_vector(0 to words * g_WIDTH - 1);
   begin
      for i in s'range loop
         s(i) := c_IDLE((i - g_OFFSET) mod 16);
      end loop;
      for i in 0 to g_OFFSET - 1 loop
         s(i) := '1';
      end loop;
      for k in c_SENT'range loop
         for b in 0 to 15 loop
            s(g_OFFSET + 16 * k + b) := c_SENT(k)(b);
         end loop;
      end loop;
      return s;
   end function f_stream;

   constant c_STREAM : std_logic_vector := f_stream;

   signal clk     : std_logic := '0';
   signal running : boolean := true;
   signal rx_data : std_logic_vector(g_WIDTH - 1 downto 0) := (others => '1');
   signal symbols : std_logic_vector(g_WIDTH - 1 downto 0);
   signal locked  : std_logic;

begin

   clk <= not clk after 5 ns when running;

   u_align : entity work.gt_rx_align
      generic map (
         g_WIDTH => g_WIDTH
      )
      port map (
         Clk     => clk,
         Rst     => '0',
         RxData  => rx_data,
         Symbols => symbols,
         Locked  => locked
      );

   p_feed : process
   begin
      for w in 0 to c_STREAM'length / g_WIDTH - 1 loop
         wait until rising_edge(clk);
         for b in 0 to g_WIDTH - 1 loop
            rx_data(b) <= c_STREAM(w * g_WIDTH + b);
         end loop;
      end loop;
      -- Let the last words through the aligner, then check.
      for i in 1 to 4 loop
         wait until rising_edge(clk);
      end loop;
      running <= false;
      wait;
   end process p_feed;

   p_check : process
      variable got : natural := 0;
      variable sym : std_logic_vector(15 downto 0);
   begin
      while running loop
         wait until rising_edge(clk) or not running;
         if running and locked = '1' then
            for s in 0 to g_WIDTH / 16 - 1 loop
               sym := symbols(16 * s + 15 downto 16 * s);
               if sym /= c_IDLE then
                  assert got < c_EXPECTED'length report "more data symbols than sent: " & to_hstring(sym) severity failure;
                  assert sym = c_EXPECTED(got)
                     report "symbol " & integer'image(got) & " is " & to_hstring(sym) & ", sent " & to_hstring(c_EXPECTED(got))
                     severity failure;
                  got := got + 1;
               end if;
            end loop;
         end if;
      end loop;
      assert got = c_EXPECTED'length
         report integer'image(got) & " of " & integer'image(c_EXPECTED'length) & " data symbols came out" severity failure;
      report "ALIGN OK";
      wait;
   end process p_check;

end architecture bench;
