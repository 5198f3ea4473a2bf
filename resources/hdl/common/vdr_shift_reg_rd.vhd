-- Hands a capture unit its configuration: on Load, shifts the unit's configuration register
-- (register 16+u, bit 0 first) and then its memory-controller image (register 32+u, bit 0 first)
-- into the unit's chain, one bit per clock, and ends with CfgLoad, which makes the chain the unit's
-- configuration. Busy is set from Load until the clock after CfgLoad; a Load while busy is ignored.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_shift_reg_rd is
   generic (
      g_CFG_BITS : positive := 8;
      g_MEM_BITS : positive := 8
   );
   port (
      Clk      : in  std_logic;
      Rst      : in  std_logic;
      Load     : in  std_logic;
      Cfg      : in  std_logic_vector(g_CFG_BITS - 1 downto 0);
      MemCfg   : in  std_logic_vector(g_MEM_BITS - 1 downto 0);
      CfgData  : out std_logic;
      CfgShift : out std_logic;
      CfgLoad  : out std_logic;
      Busy     : out std_logic
   );
end entity vdr_shift_reg_rd;

architecture rtl of vdr_shift_reg_rd is
   constant N     : positive := g_CFG_BITS + g_MEM_BITS;
   signal chain   : std_logic_vector(N - 1 downto 0) := (others => '0');
   signal left    : natural range 0 to N := 0;
   signal busy_i  : std_logic := '0';
   signal load_i  : std_logic := '0';
begin

   Busy    <= busy_i;
   CfgLoad <= load_i;

   process (Clk)
   begin
      if rising_edge(Clk) then
         CfgShift <= '0';
         load_i   <= '0';
         if Rst = '1' then
            busy_i <= '0';
            left   <= 0;
         elsif busy_i = '0' then
            if Load = '1' then
               -- The registers are taken as they are now.
               chain  <= MemCfg & Cfg;
               left   <= N;
               busy_i <= '1';
            end if;
         elsif left > 0 then
            CfgData  <= chain(0);
            CfgShift <= '1';
            chain    <= '0' & chain(N - 1 downto 1);
            left     <= left - 1;
         elsif load_i = '0' then
            load_i <= '1';
         else
            busy_i <= '0';
         end if;
      end if;
   end process;

end architecture rtl;
