-- Symbol alignment of the downstream lane. The lane carries 16-bit symbols at any bit offset,
-- least significant bit first: words of the register road (bits 15-12 = 0xA, bits 11-10 = 0,
-- bits 9-0 the word) and between them the idle symbol 0x5A5A. The aligner looks at every offset
-- 0-15 at once; an offset is taken when four idle symbols in a row stand at it, and kept while
-- every symbol there is an idle or a word. Symbols come out one lane word late, Valid set for the
-- words (not for idles), symbol k of the word in Sym(16k+15 downto 16k). The idle symbol reads the
-- same at offsets 8 bits apart, so idles fix the offset only up to 8 bits: the aligner takes the
-- lower of the two, and the first word decides: the offset moves to the other one when a symbol is
-- neither idle nor word here but the symbols are there, or when both read as words and the one here
-- is the idle's high byte after a word's low byte (low byte 0x5A) while the other is not.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_word_align is
   generic (
      g_WIDTH : positive := 32   -- lane word bits, a multiple of 16
   );
   port (
      Clk    : in  std_logic;
      Rst    : in  std_logic;
      Din    : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Locked : out std_logic;
      Sym    : out std_logic_vector(g_WIDTH - 1 downto 0);
      Valid  : out std_logic_vector(g_WIDTH / 16 - 1 downto 0)
   );
end entity vdr_word_align;

architecture rtl of vdr_word_align is

   constant c_SYMS   : natural := g_WIDTH / 16;
   constant c_IDLE   : std_logic_vector(15 downto 0) := x"5A5A";
   -- Words of idles in a row that make four idle symbols.
   constant c_NEEDED : natural := (4 + c_SYMS - 1) / c_SYMS;

   type t_counts is array (0 to 15) of natural range 0 to c_NEEDED;

   signal prev    : std_logic_vector(g_WIDTH - 1 downto 0) := (others => '0');
   signal counts  : t_counts := (others => 0);
   signal locked_i: std_logic := '0';
   signal offset  : natural range 0 to 15 := 0;

   function symbol(win : std_logic_vector; o, k : natural) return std_logic_vector is
   begin
      return win(o + 16 * k + 15 downto o + 16 * k);
   end function symbol;

   function is_word(s : std_logic_vector(15 downto 0)) return boolean is
   begin
      return s(15 downto 10) = "101000";
   end function is_word;

   -- All symbols at offset o are idles or words; `word`: at least one is a word, `half`: the first
   -- word's low byte is 0x5A (what a word seen 8 bits off after an idle reads as).
   procedure scan(win : std_logic_vector; o : natural; ok, word, half : out boolean) is
      variable sy    : std_logic_vector(15 downto 0);
      variable first : boolean := true;
   begin
      ok   := true;
      word := false;
      half := false;
      for k in 0 to win'length / 32 - 1 loop
         sy := win(o + 16 * k + 15 downto o + 16 * k);
         if is_word(sy) then
            word := true;
            if first then
               half  := sy(7 downto 0) = x"5A";
               first := false;
            end if;
         elsif sy /= x"5A5A" then
            ok := false;
         end if;
      end loop;
   end procedure scan;

begin

   Locked <= locked_i;

   p_align : process (Clk)
      variable win      : std_logic_vector(2 * g_WIDTH - 1 downto 0);
      variable all_idle : boolean;
      variable s        : std_logic_vector(15 downto 0);
      variable keep     : boolean;
      variable alt      : natural range 0 to 15;
      variable alt_ok   : boolean;
      variable cur_word, cur_half, alt_word, alt_half : boolean;
      variable found    : boolean;
   begin
      if rising_edge(Clk) then
         win  := Din & prev;
         prev <= Din;
         Valid <= (others => '0');
         if Rst = '1' then
            counts   <= (others => 0);
            locked_i <= '0';
         else
            for o in 0 to 15 loop
               all_idle := true;
               for k in 0 to c_SYMS - 1 loop
                  if symbol(win, o, k) /= c_IDLE then
                     all_idle := false;
                  end if;
               end loop;
               if not all_idle then
                  counts(o) <= 0;
               elsif counts(o) < c_NEEDED then
                  counts(o) <= counts(o) + 1;
               end if;
            end loop;

            if locked_i = '1' then
               alt := (offset + 8) mod 16;
               scan(win, offset, keep, cur_word, cur_half);
               scan(win, alt, alt_ok, alt_word, alt_half);
               if keep and not (cur_word and cur_half and alt_ok and alt_word and not alt_half) then
                  alt := offset;
               elsif alt_ok then
                  offset <= alt;
               end if;
               if keep or alt_ok then
                  for k in 0 to c_SYMS - 1 loop
                     s := symbol(win, alt, k);
                     Sym(16 * k + 15 downto 16 * k) <= s;
                     if is_word(s) then
                        Valid(k) <= '1';
                     end if;
                  end loop;
               else
                  locked_i <= '0';
                  counts   <= (others => 0);
               end if;
            else
               found := false;
               for o in 0 to 15 loop
                  if counts(o) = c_NEEDED - 1 and not found then
                     all_idle := true;
                     for k in 0 to c_SYMS - 1 loop
                        if symbol(win, o, k) /= c_IDLE then
                           all_idle := false;
                        end if;
                     end loop;
                     if all_idle then
                        locked_i <= '1';
                        offset   <= o;
                        found    := true;
                     end if;
                  end if;
               end loop;
            end if;
         end if;
      end if;
   end process p_align;

end architecture rtl;
