-- Error generator of the upstream link (g_ENABLE = 1): frames are counted from 1 after reset, and
-- in every 61st frame bit 0 of the first payload word is inverted after the encoder computed the
-- CRC, so the probe must find that frame corrupt. With g_ENABLE = 0 the words pass unchanged.
-- One clock of delay either way.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_link_error_gen is
   generic (
      g_ENABLE : natural range 0 to 1 := 0;
      g_WIDTH  : positive := 32;
      g_PERIOD : positive := 61
   );
   port (
      Clk      : in  std_logic;
      Rst      : in  std_logic;
      InValid  : in  std_logic;
      InWord   : in  std_logic_vector(g_WIDTH - 1 downto 0);
      InFirst  : in  std_logic;
      InLast   : in  std_logic;
      OutValid : out std_logic;
      OutWord  : out std_logic_vector(g_WIDTH - 1 downto 0);
      OutFirst : out std_logic;
      OutLast  : out std_logic
   );
end entity vdr_link_error_gen;

architecture rtl of vdr_link_error_gen is
   signal frames  : natural range 0 to g_PERIOD - 1 := 0;
   signal corrupt : std_logic := '0';   -- this frame is the one
   signal word_nr : natural range 0 to 2 := 0;
begin

   p_gen : process (Clk)
      variable w : std_logic_vector(g_WIDTH - 1 downto 0);
   begin
      if rising_edge(Clk) then
         OutValid <= InValid;
         OutFirst <= InFirst;
         OutLast  <= InLast;
         w := InWord;
         if Rst = '1' then
            frames  <= 0;
            corrupt <= '0';
            word_nr <= 0;
         elsif InValid = '1' then
            if InFirst = '1' then
               word_nr <= 1;
               if frames = g_PERIOD - 1 then
                  frames  <= 0;
                  corrupt <= '1';
               else
                  frames  <= frames + 1;
                  corrupt <= '0';
               end if;
            elsif word_nr = 1 then
               word_nr <= 2;
               if g_ENABLE = 1 and corrupt = '1' and InLast = '0' then
                  w(0) := not w(0);
               end if;
            end if;
         end if;
         OutWord <= w;
      end if;
   end process p_gen;

end architecture rtl;
