-- Pointer FIFO of the capture units whose local memory holds 16 times <PointerFifoDepth> samples:
-- the dual-clock FIFO core vdr_pointer_fifo_<PointerFifoDepth> that the memory generation creates
-- for that depth.

library ieee;
use ieee.std_logic_1164.all;

entity vdr_pointer_fifo_<PointerFifoDepth>_wrapper is
   generic (
      g_WIDTH : positive := 11
   );
   port (
      WrClk  : in  std_logic;
      WrEn   : in  std_logic;
      WrData : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Full   : out std_logic;
      RdClk  : in  std_logic;
      RdEn   : in  std_logic;
      RdData : out std_logic_vector(g_WIDTH - 1 downto 0);
      Empty  : out std_logic
   );
end entity vdr_pointer_fifo_<PointerFifoDepth>_wrapper;

architecture rtl of vdr_pointer_fifo_<PointerFifoDepth>_wrapper is

   component vdr_pointer_fifo_<PointerFifoDepth> is
      port (
         data    : in  std_logic_vector(g_WIDTH - 1 downto 0);
         wrclk   : in  std_logic;
         wrreq   : in  std_logic;
         wrfull  : out std_logic;
         rdclk   : in  std_logic;
         rdreq   : in  std_logic;
         q       : out std_logic_vector(g_WIDTH - 1 downto 0);
         rdempty : out std_logic
      );
   end component vdr_pointer_fifo_<PointerFifoDepth>;

begin

   u_fifo : vdr_pointer_fifo_<PointerFifoDepth>
      port map (
         data    => WrData,
         wrclk   => WrClk,
         wrreq   => WrEn,
         wrfull  => Full,
         rdclk   => RdClk,
         rdreq   => RdEn,
         q       => RdData,
         rdempty => Empty
      );

end architecture rtl;
