-- Symbol alignment of the downstream lane: the probe sends 16-bit symbols (bits 15-12 = 0xA, bits
-- 11-10 = 0, bits 9-0 a word) with the idle symbol 0x5A5A between them, at any bit offset of the
-- receiver's words. The aligner looks at every offset of the last two words for four idle
-- symbols in a row, takes the first offset that has them and keeps it while every symbol is an
-- idle symbol or carries the marker; a symbol without either makes it search again. Idle symbols
-- look the same half a symbol (8 bits) further, so the offset found may be half a symbol off:
-- the first symbol that carries the marker only there moves the offset by 8 bits instead, and is
-- kept. Symbols holds the aligned word (symbol 0 in bits 15-0, the first received), valid while
-- Locked.

library ieee;
use ieee.std_logic_1164.all;

entity gt_rx_align is
   generic (
      -- Receive word width: 16, 32 or 64 bits.
      g_WIDTH : positive := 32
   );
   port (
      Clk     : in  std_logic;
      Rst     : in  std_logic;
      RxData  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Symbols : out std_logic_vector(g_WIDTH - 1 downto 0);
      Locked  : out std_logic
   );
end entity gt_rx_align;

architecture rtl of gt_rx_align is

   constant c_SYMBOLS  : positive := g_WIDTH / 16;
   -- Words of idle symbols in a row that make four idle symbols.
   constant c_IDLE_RUN : positive := (4 + c_SYMBOLS - 1) / c_SYMBOLS;
   constant c_IDLE     : std_logic_vector(15 downto 0) := x"5A5A";

   signal prev    : std_logic_vector(g_WIDTH - 1 downto 0) := (others => '0');
   signal offset  : natural range 0 to g_WIDTH - 1 := 0;
   signal run     : natural range 0 to c_IDLE_RUN := 0;
   signal lock_i  : std_logic := '0';
   signal aligned : std_logic_vector(g_WIDTH - 1 downto 0) := (others => '0');

   function f_window(w : std_logic_vector; o : natural) return std_logic_vector is
      variable r : std_logic_vector(g_WIDTH - 1 downto 0);
   begin
      r := w(o + g_WIDTH - 1 downto o);
      return r;
   end function f_window;

   function f_all_idle(v : std_logic_vector) return boolean is
      alias a : std_logic_vector(g_WIDTH - 1 downto 0) is v;
   begin
      for s in 0 to c_SYMBOLS - 1 loop
         if a(16 * s + 15 downto 16 * s) /= c_IDLE then
            return false;
         end if;
      end loop;
      return true;
   end function f_all_idle;

   function f_all_valid(v : std_logic_vector) return boolean is
      alias a : std_logic_vector(g_WIDTH - 1 downto 0) is v;
   begin
      for s in 0 to c_SYMBOLS - 1 loop
         if a(16 * s + 15 downto 16 * s) /= c_IDLE and a(16 * s + 15 downto 16 * s + 10) /= "101000" then
            return false;
         end if;
      end loop;
      return true;
   end function f_all_valid;

   -- The offset half a symbol away, within the two words looked at.
   function f_half(o : natural) return natural is
   begin
      if o >= 8 then
         return o - 8;
      end if;
      return o + 8;
   end function f_half;

begin

   p_align : process (Clk)
      variable both  : std_logic_vector(2 * g_WIDTH - 1 downto 0);
      variable found : boolean;
      variable at    : natural range 0 to g_WIDTH - 1;
   begin
      if rising_edge(Clk) then
         both := RxData & prev;
         prev <= RxData;
         if Rst = '1' then
            lock_i <= '0';
            run    <= 0;
         elsif lock_i = '1' then
            aligned <= f_window(both, offset);
            if not f_all_valid(f_window(both, offset)) then
               if f_all_valid(f_window(both, f_half(offset))) then
                  offset  <= f_half(offset);
                  aligned <= f_window(both, f_half(offset));
               else
                  lock_i <= '0';
                  run    <= 0;
               end if;
            end if;
         else
            found := false;
            at    := 0;
            for o in g_WIDTH - 1 downto 0 loop
               if f_all_idle(f_window(both, o)) then
                  found := true;
                  at    := o;
               end if;
            end loop;
            if not found then
               run <= 0;
            elsif run /= 0 and at /= offset then
               offset <= at;
               run    <= 1;
            else
               offset <= at;
               if run + 1 = c_IDLE_RUN then
                  lock_i  <= '1';
                  aligned <= f_window(both, at);
                  run     <= 0;
               else
                  run <= run + 1;
               end if;
            end if;
         end if;
      end if;
   end process p_align;

   Symbols <= aligned;
   Locked  <= lock_i;

end architecture rtl;
