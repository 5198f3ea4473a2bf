-- The receive-message RAM core (vdr_rx_msg_ram: two ports, 512 words of 32 bits, independent
-- clocks, output one read-clock edge after the address) as the message buffer uses it.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_rx_msg_ram_wrapper is
   port (
      WrClk  : in  std_logic;
      WrEn   : in  std_logic;
      WrAddr : in  std_logic_vector(8 downto 0);
      WrData : in  std_logic_vector(31 downto 0);
      RdClk  : in  std_logic;
      RdAddr : in  std_logic_vector(8 downto 0);
      RdData : out std_logic_vector(31 downto 0)
   );
end entity vdr_rx_msg_ram_wrapper;

architecture rtl of vdr_rx_msg_ram_wrapper is

   component vdr_rx_msg_ram is
      port (
         data      : in  std_logic_vector(31 downto 0);
         wraddress : in  std_logic_vector(8 downto 0);
         wrclock   : in  std_logic;
         wren      : in  std_logic;
         rdaddress : in  std_logic_vector(8 downto 0);
         rdclock   : in  std_logic;
         q         : out std_logic_vector(31 downto 0)
      );
   end component vdr_rx_msg_ram;

begin

   u_ram : vdr_rx_msg_ram
      port map (
         data      => WrData,
         wraddress => WrAddr,
         wrclock   => WrClk,
         wren      => WrEn,
         rdaddress => RdAddr,
         rdclock   => RdClk,
         q         => RdData
      );

end architecture rtl;
