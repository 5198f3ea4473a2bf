-- Error generator of the upstream link (g_ENABLE = 1): frames are counted from 1 after reset, and
-- in every 61st frame bit 0 of the first payload word is inverted after the encoder computed the
-- CRC, so the probe must find that frame corrupt. With g_ENABLE = 0 the words pass unchanged.
-- One clock of delay either way.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_link_error_gen is
   generic (
      g_ENABLE : natural range 0 to 1 := 0;
      g_WIDTH  : positive := 32;
      g_PERIOD : positive := 61
   );
   port (
      Clk      : in  std_logic;
      Rst      : in  std_logic;
      InValid  : in  std_logic;
      InWord   : in  std_logic_vector(g_WIDTH - 1 downto 0);
      InFirst  : in  std_logic;
      InLast   : in  std_logic;
      OutValid : out std_logic;
      OutWord  : out std_logic_vector(g_WIDTH - 1 downto 0);
      OutFirst : out std_logic;
      OutLast  : out std_logic
   );
end entity vdr_link_error_gen;

architecture rtl of vdr_link_error_gen is
   signal frames  : natural range 0 to g_PERIOD - 1 := 0;
   signal corrupt : std_logic := '0';   -- this frame is the one
   signal word_nr : natural range 0 to 2 := 0;
begin

   p_gen : process (Clk)
      variable w : std_logic_vector(g_WIDTH - 1 downto 0);
   begin
      if rising_edge(Clk) then
         OutValid <= InValid;
         OutFirst <= InFirst;
         OutLast  <= InLast;
         w := InWord;
         if Rst = '1' then
            frames  <= 0;
            corrupt <= '0';
            word_nr <= 0;
         elsif InValid = '1' then
            if InFirst = '1' then
               word_nr <= 1;
               if frames = g_PERIOD - 1 then
                  frames  <= 0;
                  corrupt <= '1';
               else
                  frames  <= frames + 1;
                  corrupt <= '0';
               end if;
            elsif word_nr = 1 then
               word_nr <= 2;
               if g_ENABLE = 1 and corrupt = '1' and InLast = '0' then
                  w(0) := not w(0);
               end if;
            end if;
         end if;
         OutWord <= w;
      end if;
   end process p_gen;

end architecture rtl;

-- Frame encoder of the upstream link for lane words of g_WIDTH bits (32 or 64; control words, the
-- header and the CRC, use the low 32 bits of their word, the high half 0, and the CRC covers all
-- bytes of every word); the two encoder variants the generator chooses between
-- (vdr_pkt_encoder.vhd, vdr_pkt_encoder_64.vhd) are this entity at their word width. Go starts a
-- frame of the granted source: the header (0xFB, unit, kind, payload length L), the L payload words
-- read from the source (SrcRd; each word arrives g_SRC_LATENCY clocks later on SrcData) and the
-- CRC-32 over header and payload. The words come out on OutWord with OutValid, OutFirst on the
-- header and OutLast on the CRC; gaps between them are allowed (the link sends a frame only once it
-- holds all of it). Done pulses with the CRC word.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_frame_encoder is
   generic (
      g_WIDTH       : positive := 32;   -- 32 or 64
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
end entity vdr_frame_encoder;

architecture rtl of vdr_frame_encoder is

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
