-- Simulation models of the vendor memory cores a capture unit's frontend instantiates, named by
-- depth as the memory generation names them, with the port widths it gives them (the suite fills
-- <Depth>, the capture memory's <Width> and the pointer FIFO's <PtrWidth> before analysing, so a
-- core that instantiates them with other widths does not elaborate, and the pointer FIFO's read
-- mode <ShowAhead> from the IP template the generation leaves, so a core whose reader expects
-- another mode than the template asks for loses its entries):
--   vdr_mem_cu_<Depth>:       two-port RAM, written on wrclock, registered address and output on
--                             rdclock (a row comes out one rdclock edge after its address);
--   vdr_pointer_fifo_<Depth>: independent-clocks FIFO of <Depth> entries, in normal mode (q one
--                             rdclk edge after rdreq) or show-ahead mode (q shows the oldest
--                             entry, rdreq moves on to the next); wrfull and rdempty see the
--                             other side's pointer two edges late, as a synchronised FIFO does.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_mem_cu_<Depth> is
   port (
      data      : in  std_logic_vector(<Width> - 1 downto 0);
      wraddress : in  std_logic_vector;
      wrclock   : in  std_logic;
      wren      : in  std_logic;
      rdaddress : in  std_logic_vector;
      rdclock   : in  std_logic;
      q         : out std_logic_vector(<Width> - 1 downto 0)
   );
end entity vdr_mem_cu_<Depth>;

architecture model of vdr_mem_cu_<Depth> is
   type t_ram is array (0 to 2 ** wraddress'length - 1) of std_logic_vector(data'length - 1 downto 0);
   signal ram : t_ram;
begin
   assert 2 ** wraddress'length = <Depth> report "memory depth differs from its name" severity failure;

   p_wr : process (wrclock)
   begin
      if rising_edge(wrclock) and wren = '1' then
         ram(to_integer(unsigned(wraddress))) <= data;
      end if;
   end process p_wr;

   p_rd : process (rdclock)
   begin
      if rising_edge(rdclock) then
         q <= ram(to_integer(unsigned(rdaddress)));
      end if;
   end process p_rd;
end architecture model;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity vdr_pointer_fifo_<Depth> is
   port (
      data    : in  std_logic_vector(<PtrWidth> - 1 downto 0);
      wrclk   : in  std_logic;
      wrreq   : in  std_logic;
      wrfull  : out std_logic;
      rdclk   : in  std_logic;
      rdreq   : in  std_logic;
      q       : out std_logic_vector(<PtrWidth> - 1 downto 0);
      rdempty : out std_logic
   );
end entity vdr_pointer_fifo_<Depth>;

architecture model of vdr_pointer_fifo_<Depth> is
   constant N            : natural := <Depth>;
   constant c_SHOW_AHEAD : boolean := <ShowAhead>;
   type t_mem is array (0 to N - 1) of std_logic_vector(data'length - 1 downto 0);
   signal mem        : t_mem;
   signal wp, rp     : natural := 0;   -- entries written and read
   signal rp_w0, rp_w1, wp_r0, wp_r1 : natural := 0;
   signal q_read     : std_logic_vector(data'length - 1 downto 0);
begin
   wrfull  <= '1' when wp - rp_w1 >= N else '0';
   rdempty <= '1' when wp_r1 = rp else '0';
   q       <= mem(rp mod N) when c_SHOW_AHEAD else q_read;

   p_wr : process (wrclk)
   begin
      if rising_edge(wrclk) then
         rp_w0 <= rp;
         rp_w1 <= rp_w0;
         if wrreq = '1' then
            assert wp - rp_w1 < N report "write to a full pointer FIFO" severity failure;
            mem(wp mod N) <= data;
            wp <= wp + 1;
         end if;
      end if;
   end process p_wr;

   p_rd : process (rdclk)
   begin
      if rising_edge(rdclk) then
         wp_r0 <= wp;
         wp_r1 <= wp_r0;
         if rdreq = '1' then
            assert wp_r1 /= rp report "read from an empty pointer FIFO" severity failure;
            q_read <= mem(rp mod N);
            rp     <= rp + 1;
         end if;
      end if;
   end process p_rd;
end architecture model;
