-- Components of the debug core whose entity lives in a vendor-specific file (the I2C slave, one of
-- two variants per Quartus edition) or wraps a vendor IP core (identification ROM), declared once
-- for the entities that instantiate them.
library ieee;
use ieee.std_logic_1164.all;

package vdr_component_pkg is

   component i2c_slave is
      generic (
         g_ADDRESS : std_logic_vector(6 downto 0)
      );
      port (
         Clk        : in    std_logic;
         Rst        : in    std_logic;
         SCL        : in    std_logic;
         SDA        : inout std_logic;
         FrameStart : out   std_logic;
         WrValid    : out   std_logic;
         WrData     : out   std_logic_vector(7 downto 0);
         RdReq      : out   std_logic;
         RdValid    : in    std_logic;
         RdData     : in    std_logic_vector(7 downto 0)
      );
   end component i2c_slave;

   component vdr_ipir_wrapper is
      generic (
         g_A_WIDTH : natural
      );
      port (
         Clk  : in  std_logic;
         Addr : in  std_logic_vector(g_A_WIDTH - 1 downto 0);
         Data : out std_logic_vector(7 downto 0)
      );
   end component vdr_ipir_wrapper;

end package vdr_component_pkg;
