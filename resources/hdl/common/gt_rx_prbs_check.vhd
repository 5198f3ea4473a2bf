-- Checker of the PRBS-31 test pattern (x^31 + x^28 + 1) on a receive lane, least significant bit
-- first: the checker's register is loaded from the received bits, so it is in step after 31 bits;
-- from then on every bit that differs from the one the polynomial predicts counts as an error.
-- Errors counts them (saturating) until Clear; Locked is set after a whole word without error.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity gt_rx_prbs_check is
   generic (
      g_WIDTH : positive := 32
   );
   port (
      Clk    : in  std_logic;
      Clear  : in  std_logic;
      Valid  : in  std_logic;
      Din    : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Locked : out std_logic;
      Errors : out unsigned(15 downto 0)
   );
end entity gt_rx_prbs_check;

architecture rtl of gt_rx_prbs_check is
   signal state  : std_logic_vector(30 downto 0) := (others => '0');
   signal seen   : natural range 0 to 31 := 0;
   signal count  : unsigned(15 downto 0) := (others => '0');
   signal locked_i : std_logic := '0';
begin
   Errors <= count;
   Locked <= locked_i;

   p_check : process (Clk)
      variable s     : std_logic_vector(30 downto 0);
      variable n     : natural range 0 to 31;
      variable errs  : natural range 0 to g_WIDTH;
      variable pred  : std_logic;
   begin
      if rising_edge(Clk) then
         if Clear = '1' then
            count    <= (others => '0');
            seen     <= 0;
            locked_i <= '0';
         elsif Valid = '1' then
            s    := state;
            n    := seen;
            errs := 0;
            for i in 0 to g_WIDTH - 1 loop
               pred := s(30) xor s(27);
               if n = 31 and pred /= Din(i) then
                  errs := errs + 1;
               end if;
               s := s(29 downto 0) & Din(i);
               if n < 31 then
                  n := n + 1;
               end if;
            end loop;
            state <= s;
            seen  <= n;
            if n = 31 then
               if errs = 0 then
                  locked_i <= '1';
               else
                  locked_i <= '0';
               end if;
               if count + errs < count then
                  count <= (others => '1');
               else
                  count <= count + errs;
               end if;
            end if;
         end if;
      end if;
   end process p_check;
end architecture rtl;
