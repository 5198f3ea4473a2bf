-- Receive-message buffer of the downstream lane: a dual-clock FIFO on the receive-message RAM core
-- (vdr_rx_msg_ram: 512 words of 32 bits, through vdr_rx_msg_ram_wrapper), written in WrClk and
-- read in RdClk, with Gray-coded pointers crossing through two-stage synchronisers. RdData holds
-- the entry one RdClk edge after RdEn. Full and Free (entries that may still be written) see the
-- read side's pointer late, so they are safe; Empty likewise.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.IEEESupport_pkg.all;

entity vdr_rx_msg_buffer is
   generic (
      g_WIDTH : positive range 1 to 32 := 32
   );
   port (
      WrClk  : in  std_logic;
      WrRst  : in  std_logic;
      WrEn   : in  std_logic;
      WrData : in  std_logic_vector(g_WIDTH - 1 downto 0);
      Full   : out std_logic;
      Free   : out unsigned(9 downto 0);
      RdClk  : in  std_logic;
      RdRst  : in  std_logic;
      RdEn   : in  std_logic;
      RdData : out std_logic_vector(g_WIDTH - 1 downto 0);
      Empty  : out std_logic
   );
end entity vdr_rx_msg_buffer;

architecture rtl of vdr_rx_msg_buffer is

   constant N     : natural := 9;
   constant DEPTH : natural := 2 ** N;

   component vdr_rx_msg_ram_wrapper is
      port (
         WrClk  : in  std_logic;
         WrEn   : in  std_logic;
         WrAddr : in  std_logic_vector(8 downto 0);
         WrData : in  std_logic_vector(31 downto 0);
         RdClk  : in  std_logic;
         RdAddr : in  std_logic_vector(8 downto 0);
         RdData : out std_logic_vector(31 downto 0)
      );
   end component vdr_rx_msg_ram_wrapper;

   signal wp, rp           : unsigned(N downto 0) := (others => '0');
   signal wp_gray, rp_gray : std_logic_vector(N downto 0) := (others => '0');
   signal wp_gray_r        : std_logic_vector(N downto 0);
   signal rp_gray_w        : std_logic_vector(N downto 0);
   signal rp_w, wp_r       : unsigned(N downto 0);
   signal wr_ok, rd_ok     : std_logic;
   signal full_i, empty_i  : std_logic;
   signal rd_addr          : unsigned(N - 1 downto 0);
   signal wr_word, rd_word : std_logic_vector(31 downto 0);

begin

   rp_w    <= f_gray2bin(rp_gray_w);
   wp_r    <= f_gray2bin(wp_gray_r);
   full_i  <= '1' when wp - rp_w >= DEPTH else '0';
   empty_i <= '1' when wp_r = rp else '0';
   Full    <= full_i;
   Free    <= to_unsigned(DEPTH, N + 1) - (wp - rp_w);
   Empty   <= empty_i;
   wr_ok   <= WrEn and not full_i;
   rd_ok   <= RdEn and not empty_i;
   rd_addr <= rp(N - 1 downto 0);

   p_wr : process (WrClk)
   begin
      if rising_edge(WrClk) then
         if WrRst = '1' then
            wp <= (others => '0');
         elsif wr_ok = '1' then
            wp <= wp + 1;
         end if;
         wp_gray <= f_bin2gray(wp);
      end if;
   end process p_wr;

   p_rd : process (RdClk)
   begin
      if rising_edge(RdClk) then
         if RdRst = '1' then
            rp <= (others => '0');
         elsif rd_ok = '1' then
            rp <= rp + 1;
         end if;
         rp_gray <= f_bin2gray(rp);
      end if;
   end process p_rd;

   u_wp_sync : entity work.cdc
      generic map (g_WIDTH => N + 1)
      port map (Clk => RdClk, Din => wp_gray, Dout => wp_gray_r);

   u_rp_sync : entity work.cdc
      generic map (g_WIDTH => N + 1)
      port map (Clk => WrClk, Din => rp_gray, Dout => rp_gray_w);

   wr_word <= std_logic_vector(resize(unsigned(WrData), 32));

   u_ram : vdr_rx_msg_ram_wrapper
      port map (
         WrClk  => WrClk,
         WrEn   => wr_ok,
         WrAddr => std_logic_vector(wp(8 downto 0)),
         WrData => wr_word,
         RdClk  => RdClk,
         RdAddr => std_logic_vector(rd_addr),
         RdData => rd_word
      );
   RdData <= rd_word(g_WIDTH - 1 downto 0);

end architecture rtl;
