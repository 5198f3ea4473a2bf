-- A capture unit's configuration register: the bytes of its configuration stream in arrival
-- order (byte k at bits 8k+7 .. 8k). ClearSR starts the register over: the first byte written
-- after it clears the register and lands in byte 0. A register not written since keeps what it
-- held, so units configured one after another, each after its own ClearSR, all keep their
-- streams until they are loaded at Start. Bytes beyond the register are dropped.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_shift_reg is
   generic (
      g_NR_OF_BYTES : positive := 1
   );
   port (
      Clk     : in  std_logic;
      ClearSR : in  std_logic;
      Wr      : in  std_logic;
      Data    : in  std_logic_vector(7 downto 0);
      Cfg     : out std_logic_vector(8 * g_NR_OF_BYTES - 1 downto 0)
   );
end entity vdr_shift_reg;

architecture rtl of vdr_shift_reg is
   signal reg     : std_logic_vector(8 * g_NR_OF_BYTES - 1 downto 0) := (others => '0');
   signal count   : natural range 0 to g_NR_OF_BYTES := 0;
   signal restart : std_logic := '0';
begin

   Cfg <= reg;

   process (Clk)
   begin
      if rising_edge(Clk) then
         if ClearSR = '1' then
            count   <= 0;
            restart <= '1';
         elsif Wr = '1' and restart = '1' then
            reg              <= (others => '0');
            reg(7 downto 0)  <= Data;
            count            <= 1;
            restart          <= '0';
         elsif Wr = '1' and count < g_NR_OF_BYTES then
            reg(8 * count + 7 downto 8 * count) <= Data;
            count <= count + 1;
         end if;
      end if;
   end process;

end architecture rtl;
