-- Frame encoder of the upstream link for 64-bit lane words (line rates above 6.6 Gb/s; the
-- generator keeps this file or vdr_pkt_encoder.vhd). Control words (header, CRC) use the low 32
-- bits of their word, the high half 0; the CRC covers all 8 bytes of every word. Go starts a frame of the granted source:
-- the header (0xFB, unit, kind, payload length L), the L payload words read from the source (SrcRd;
-- each word arrives g_SRC_LATENCY clocks later on SrcData) and the CRC-32 over header and payload.
-- The words come out on OutWord with OutValid, OutFirst on the header and OutLast on the CRC; gaps
-- between them are allowed (the link sends a frame only once it holds all of it). Done pulses with
-- the CRC word.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_pkt_encoder is
   generic (
      g_WIDTH       : positive := 64;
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

   type t_state is (s_idle, s_payload, s_crc);

   signal state     : t_state := s_idle;
   signal to_issue  : t_frame_len := (others => '0');
   signal to_take   : t_frame_len := (others => '0');
   signal rd_i      : std_logic := '0';
   signal pipe      : std_logic_vector(g_SRC_LATENCY - 1 downto 0) := (others => '0');
   signal crc_init  : std_logic;
   signal crc_valid : std_logic;
   signal crc_data  : std_logic_vector(g_WIDTH - 1 downto 0);
   signal crc       : std_logic_vector(31 downto 0);
   signal header    : std_logic_vector(g_WIDTH - 1 downto 0);

begin

   assert g_WIDTH = 64 report "this encoder is built for 64-bit lane words" severity failure;

   SrcRd <= rd_i;
   Busy  <= '0' when state = s_idle else '1';

   header(31 downto 0) <= x"FB" & std_logic_vector(to_unsigned(Unit, 4)) & Kind & std_logic_vector(Len);
   g_high : if g_WIDTH > 32 generate
      header(g_WIDTH - 1 downto 32) <= (others => '0');
   end generate g_high;

   crc_init  <= '1' when state = s_idle and Go = '1' else '0';
   crc_valid <= crc_init or pipe(pipe'high);
   crc_data  <= header when crc_init = '1' else SrcData(g_WIDTH - 1 downto 0);

   u_crc : entity work.gen_crc32
      generic map (g_WIDTH => g_WIDTH)
      port map (Clk => Clk, Init => crc_init, Valid => crc_valid, Data => crc_data, Crc => crc);

   p_enc : process (Clk)
      variable issue : std_logic;
   begin
      if rising_edge(Clk) then
         OutValid <= '0';
         OutFirst <= '0';
         OutLast  <= '0';
         Done     <= '0';
         issue    := '0';
         if Rst = '1' then
            state <= s_idle;
            rd_i  <= '0';
            pipe  <= (others => '0');
         else
            case state is
               when s_idle =>
                  if Go = '1' then
                     OutValid <= '1';
                     OutFirst <= '1';
                     OutWord  <= header;
                     to_issue <= Len;
                     to_take  <= Len;
                     state    <= s_payload;
                  end if;

               when s_payload =>
                  if to_issue > 0 then
                     issue    := '1';
                     to_issue <= to_issue - 1;
                  end if;
                  if pipe(pipe'high) = '1' then
                     OutValid <= '1';
                     OutWord  <= SrcData(g_WIDTH - 1 downto 0);
                     to_take  <= to_take - 1;
                     if to_take = 1 then
                        state <= s_crc;
                     end if;
                  elsif to_take = 0 then
                     state <= s_crc;
                  end if;

               when s_crc =>
                  OutValid <= '1';
                  OutLast  <= '1';
                  OutWord  <= (others => '0');
                  OutWord(31 downto 0) <= crc;
                  Done     <= '1';
                  state    <= s_idle;
            end case;
            rd_i <= issue;
            pipe <= pipe(pipe'high - 1 downto 0) & rd_i;
         end if;
      end if;
   end process p_enc;

end architecture rtl;
