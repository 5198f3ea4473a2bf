-- I2C slave of the register interface (i2c_slave_engine in vdr_registers.vhd) at address
-- g_ADDRESS, driving SDA straight from the engine.
library ieee;
use ieee.std_logic_1164.all;

entity i2c_slave is
   generic (
      g_ADDRESS : std_logic_vector(6 downto 0) := "0001000"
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
end entity i2c_slave;

architecture rtl of i2c_slave is

   signal sda_low : std_logic;

begin

   SDA <= '0' when sda_low = '1' else 'Z';

   u_engine : entity work.i2c_slave_engine
      generic map (g_ADDRESS => g_ADDRESS)
      port map (
         Clk => Clk, Rst => Rst, SCL => SCL, SdaIn => SDA, SdaLow => sda_low, FrameStart => FrameStart,
         WrValid => WrValid, WrData => WrData, RdReq => RdReq, RdValid => RdValid, RdData => RdData
      );

end architecture rtl;
