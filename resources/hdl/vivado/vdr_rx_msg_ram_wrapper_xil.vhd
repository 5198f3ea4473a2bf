-- Message memory of the downstream link: the block-memory core "vdr_rx_msg_ram" (simple dual
-- port, 512 words of 32 bits unless the generics say otherwise), written in the receive clock and
-- read in the core clock, with its output register (two read clocks from address to data).
library ieee;
use ieee.std_logic_1164.all;

entity vdr_rx_msg_ram_wrapper is
   generic (
      g_DATA_WIDTH : positive := 32;
      g_ADDR_WIDTH : positive := 9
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
end entity vdr_rx_msg_ram_wrapper;

architecture rtl of vdr_rx_msg_ram_wrapper is

   component vdr_rx_msg_ram is
      port (
         clka  : in  std_logic;
         wea   : in  std_logic_vector(0 downto 0);
         addra : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         dina  : in  std_logic_vector(g_DATA_WIDTH - 1 downto 0);
         clkb  : in  std_logic;
         addrb : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         doutb : out std_logic_vector(g_DATA_WIDTH - 1 downto 0)
      );
   end component vdr_rx_msg_ram;

   signal we : std_logic_vector(0 downto 0);

begin

   we(0) <= WrEn;

   u_ram : vdr_rx_msg_ram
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
