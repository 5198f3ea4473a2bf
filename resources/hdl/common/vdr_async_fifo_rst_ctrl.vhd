-- Reset of a dual-clock FIFO: a reset request (any clock) resets both sides, each released in
-- step with its own clock, and the write side only after the read side has been in reset, so no
-- side runs with a pointer the other one has not cleared yet.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_async_fifo_rst_ctrl is
   port (
      ArstIn : in  std_logic;
      WrClk  : in  std_logic;
      RdClk  : in  std_logic;
      WrRst  : out std_logic;
      RdRst  : out std_logic
   );
end entity vdr_async_fifo_rst_ctrl;

architecture rtl of vdr_async_fifo_rst_ctrl is
   signal rd_rst  : std_logic;
   signal wr_rst  : std_logic;
   signal wr_hold : std_logic;
begin
   u_rd : entity work.ResetSync
      port map (Clk => RdClk, ArstIn => ArstIn, RstOut => rd_rst);

   -- The write side stays in reset while the read side is.
   wr_hold <= ArstIn or rd_rst;

   u_wr : entity work.ResetSync
      port map (Clk => WrClk, ArstIn => wr_hold, RstOut => wr_rst);

   RdRst <= rd_rst;
   WrRst <= wr_rst;
end architecture rtl;
