-- Transmit buffer of the 7-series lanes that carry 64-bit words: the words of the core's
-- transmit clock cross into the clock of the gated transceiver user clocks through a small
-- dual-clock FIFO. The reader starts once the FIFO is half full and then reads on every
-- clock, as the writer writes on every clock; Error is set (in RdClk) when it over- or underruns
-- and stays until Rst.

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_async_fifo is
   generic (
      g_WIDTH      : positive := 64;
      g_ADDR_WIDTH : positive := 4
   );
   port (
      Rst     : in  std_logic;
      WrClk   : in  std_logic;
      WrEn    : in  std_logic;
      WrData  : in  std_logic_vector(g_WIDTH - 1 downto 0);
      WrFull  : out std_logic;
      RdClk   : in  std_logic;
      RdEn    : in  std_logic;
      RdData  : out std_logic_vector(g_WIDTH - 1 downto 0);
      RdEmpty : out std_logic;
      RdLevel : out unsigned(g_ADDR_WIDTH downto 0)
   );
end entity vdr_async_fifo;

architecture rtl of vdr_async_fifo is

   subtype t_ptr is unsigned(g_ADDR_WIDTH downto 0);
   type t_ram is array (0 to 2 ** g_ADDR_WIDTH - 1) of std_logic_vector(g_WIDTH - 1 downto 0);
   type t_ptr_sync is array (0 to 1) of t_ptr;

   function f_gray(b : t_ptr) return t_ptr is
   begin
      return b xor ('0' & b(b'high downto 1));
   end function f_gray;

   function f_bin(g : t_ptr) return t_ptr is
      variable b : t_ptr;
   begin
      b(b'high) := g(g'high);
      for i in g'high - 1 downto 0 loop
         b(i) := b(i + 1) xor g(i);
      end loop;
      return b;
   end function f_bin;

   signal ram : t_ram;

   -- Each side leaves reset on its own clock; the reset is asserted at once (preset).
   signal wr_rst_sync : std_logic_vector(1 downto 0) := (others => '1');
   signal rd_rst_sync : std_logic_vector(1 downto 0) := (others => '1');

   signal wr_ptr      : t_ptr := (others => '0');
   signal wr_gray     : t_ptr := (others => '0');
   signal rd_ptr      : t_ptr := (others => '0');
   signal rd_gray     : t_ptr := (others => '0');
   signal wr_gray_rd  : t_ptr_sync := (others => (others => '0'));
   signal rd_gray_wr  : t_ptr_sync := (others => (others => '0'));
   signal full        : std_logic;
   signal empty       : std_logic;

   attribute ASYNC_REG : string;
   attribute ASYNC_REG of wr_rst_sync : signal is "TRUE";
   attribute ASYNC_REG of rd_rst_sync : signal is "TRUE";
   attribute ASYNC_REG of wr_gray_rd  : signal is "TRUE";
   attribute ASYNC_REG of rd_gray_wr  : signal is "TRUE";

begin

   p_wr_rst : process (WrClk, Rst)
   begin
      if Rst = '1' then
         wr_rst_sync <= (others => '1');
      elsif rising_edge(WrClk) then
         wr_rst_sync <= wr_rst_sync(0) & '0';
      end if;
   end process p_wr_rst;

   p_rd_rst : process (RdClk, Rst)
   begin
      if Rst = '1' then
         rd_rst_sync <= (others => '1');
      elsif rising_edge(RdClk) then
         rd_rst_sync <= rd_rst_sync(0) & '0';
      end if;
   end process p_rd_rst;

   full <= '1' when wr_gray = (not rd_gray_wr(1)(g_ADDR_WIDTH downto g_ADDR_WIDTH - 1)
                               & rd_gray_wr(1)(g_ADDR_WIDTH - 2 downto 0)) else '0';

   p_wr : process (WrClk)
   begin
      if rising_edge(WrClk) then
         rd_gray_wr <= rd_gray & rd_gray_wr(0);
         if wr_rst_sync(1) = '1' then
            wr_ptr  <= (others => '0');
            wr_gray <= (others => '0');
         elsif WrEn = '1' and full = '0' then
            ram(to_integer(wr_ptr(g_ADDR_WIDTH - 1 downto 0))) <= WrData;
            wr_ptr  <= wr_ptr + 1;
            wr_gray <= f_gray(wr_ptr + 1);
         end if;
      end if;
   end process p_wr;

   empty <= '1' when rd_gray = wr_gray_rd(1) else '0';

   p_rd : process (RdClk)
   begin
      if rising_edge(RdClk) then
         wr_gray_rd <= wr_gray & wr_gray_rd(0);
         if rd_rst_sync(1) = '1' then
            rd_ptr  <= (others => '0');
            rd_gray <= (others => '0');
         elsif RdEn = '1' and empty = '0' then
            RdData  <= ram(to_integer(rd_ptr(g_ADDR_WIDTH - 1 downto 0)));
            rd_ptr  <= rd_ptr + 1;
            rd_gray <= f_gray(rd_ptr + 1);
         end if;
      end if;
   end process p_rd;

   WrFull  <= full;
   RdEmpty <= empty;
   RdLevel <= f_bin(wr_gray_rd(1)) - rd_ptr;

end architecture rtl;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_tx_buffer is
   generic (
      g_NB_LINKS : positive := 1;
      g_WIDTH    : positive := 64
   );
   port (
      Rst    : in  std_logic;
      WrClk  : in  std_logic;
      WrData : in  std_logic_vector(g_NB_LINKS * g_WIDTH - 1 downto 0);
      RdClk  : in  std_logic;
      RdData : out std_logic_vector(g_NB_LINKS * g_WIDTH - 1 downto 0);
      Error  : out std_logic_vector(g_NB_LINKS - 1 downto 0)
   );
end entity vdr_tx_buffer;

architecture rtl of vdr_tx_buffer is

   component vdr_async_fifo is
      generic (
         g_WIDTH      : positive := 64;
         g_ADDR_WIDTH : positive := 4
      );
      port (
         Rst     : in  std_logic;
         WrClk   : in  std_logic;
         WrEn    : in  std_logic;
         WrData  : in  std_logic_vector(g_WIDTH - 1 downto 0);
         WrFull  : out std_logic;
         RdClk   : in  std_logic;
         RdEn    : in  std_logic;
         RdData  : out std_logic_vector(g_WIDTH - 1 downto 0);
         RdEmpty : out std_logic;
         RdLevel : out unsigned(g_ADDR_WIDTH downto 0)
      );
   end component vdr_async_fifo;

   constant c_ADDR_WIDTH : positive := 4;

   signal full    : std_logic;
   signal empty   : std_logic;
   signal level   : unsigned(c_ADDR_WIDTH downto 0);
   signal reading : std_logic := '0';
   signal err     : std_logic := '0';

begin

   -- One FIFO for all lanes: they share both clocks, so their words stay aligned.
   u_async_fifo : vdr_async_fifo
      generic map (
         g_WIDTH      => g_NB_LINKS * g_WIDTH,
         g_ADDR_WIDTH => c_ADDR_WIDTH
      )
      port map (
         Rst     => Rst,
         WrClk   => WrClk,
         WrEn    => '1',
         WrData  => WrData,
         WrFull  => full,
         RdClk   => RdClk,
         RdEn    => reading,
         RdData  => RdData,
         RdEmpty => empty,
         RdLevel => level
      );

   p_read : process (RdClk, Rst)
   begin
      if Rst = '1' then
         reading <= '0';
         err     <= '0';
      elsif rising_edge(RdClk) then
         if reading = '0' and level >= 2 ** (c_ADDR_WIDTH - 1) then
            reading <= '1';
         end if;
         -- Underrun here, overrun seen as a full FIFO from this side (level at the depth).
         if (reading = '1' and empty = '1') or level = 2 ** c_ADDR_WIDTH then
            err <= '1';
         end if;
      end if;
   end process p_read;

   Error <= (others => err);

end architecture rtl;
