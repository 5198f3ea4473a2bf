-- Pointer FIFO of the capture units whose local memory holds 16 times <PointerFifoDepth> samples:
-- the FIFO core vdr_pointer_fifo_<PointerFifoDepth> with independent clocks that the memory
-- generation creates for that depth.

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
         wr_clk : in  std_logic;
         wr_en  : in  std_logic;
         din    : in  std_logic_vector(g_WIDTH - 1 downto 0);
         full   : out std_logic;
         rd_clk : in  std_logic;
         rd_en  : in  std_logic;
         dout   : out std_logic_vector(g_WIDTH - 1 downto 0);
         empty  : out std_logic
      );
   end component vdr_pointer_fifo_<PointerFifoDepth>;

begin

   u_fifo : vdr_pointer_fifo_<PointerFifoDepth>
      port map (
         wr_clk => WrClk,
         wr_en  => WrEn,
         din    => WrData,
         full   => Full,
         rd_clk => RdClk,
         rd_en  => RdEn,
         dout   => RdData,
         empty  => Empty
      );

end architecture rtl;
