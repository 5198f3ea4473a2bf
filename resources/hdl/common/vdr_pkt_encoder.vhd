-- Frame encoder of the upstream link for 32-bit lane words (line rates up to 6.6 Gb/s; the
-- generator keeps this file or vdr_pkt_encoder_64.vhd): vdr_frame_encoder at 32 bits.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_pkg.all;

entity vdr_pkt_encoder is
   generic (
      g_WIDTH       : positive := 32;
      g_SRC_LATENCY : positive := 2
   );
   port (
      Clk      : in  std_logic;
      Rst      : in  std_logic;
      Go       : in  std_logic;
      Unit     : in  natural range 0 to 15;
      Kind     : in  t_frame_kind;
      Len      : in  t_frame_len;
      SrcRd    : out std_logic;
      SrcData  : in  t_link_word;
      Busy     : out std_logic;
      Done     : out std_logic;
      OutValid : out std_logic;
      OutWord  : out std_logic_vector(g_WIDTH - 1 downto 0);
      OutFirst : out std_logic;
      OutLast  : out std_logic
   );
end entity vdr_pkt_encoder;

architecture rtl of vdr_pkt_encoder is
begin

   u_enc : entity work.vdr_frame_encoder
      generic map (g_WIDTH => g_WIDTH, g_SRC_LATENCY => g_SRC_LATENCY)
      port map (
         Clk => Clk, Rst => Rst, Go => Go, Unit => Unit, Kind => Kind, Len => Len, SrcRd => SrcRd,
         SrcData => SrcData, Busy => Busy, Done => Done, OutValid => OutValid, OutWord => OutWord,
         OutFirst => OutFirst, OutLast => OutLast
      );

end architecture rtl;
