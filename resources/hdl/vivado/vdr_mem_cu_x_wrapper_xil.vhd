-- Local memory of the capture units of depth <LocalMemoryDepth>: the block-memory core
-- vdr_mem_cu_<LocalMemoryDepth> that the memory generation creates for that depth, written in the
-- sampling clock domain and read in the core's.

library ieee;
use ieee.std_logic_1164.all;

entity vdr_mem_cu_<LocalMemoryDepth>_wrapper is
   generic (
      g_DATA_WIDTH : positive := 16;
      g_ADDR_WIDTH : positive := 11
   );
   port (
      WrClk  : in  std_logic;
      WrEn   : in  std_logic;
      WrAddr : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
      WrData : in  std_logic_vector(g_DATA_WIDTH - 1 downto 0);
      RdClk  : in  std_logic;
      RdAddr : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
      RdData : out std_logic_vector(g_DATA_WIDTH - 1 downto 0)
   );
end entity vdr_mem_cu_<LocalMemoryDepth>_wrapper;

architecture rtl of vdr_mem_cu_<LocalMemoryDepth>_wrapper is

   component vdr_mem_cu_<LocalMemoryDepth> is
      port (
         clka  : in  std_logic;
         wea   : in  std_logic_vector(0 downto 0);
         addra : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         dina  : in  std_logic_vector(g_DATA_WIDTH - 1 downto 0);
         clkb  : in  std_logic;
         addrb : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         doutb : out std_logic_vector(g_DATA_WIDTH - 1 downto 0)
      );
   end component vdr_mem_cu_<LocalMemoryDepth>;

   signal we : std_logic_vector(0 downto 0);

begin

   we(0) <= WrEn;

   u_ram : vdr_mem_cu_<LocalMemoryDepth>
      port map (
         clka  => WrClk,
         wea   => we,
         addra => WrAddr,
         dina  => WrData,
         clkb  => RdClk,
         addrb => RdAddr,
         doutb => RdData
      );

end architecture rtl;
