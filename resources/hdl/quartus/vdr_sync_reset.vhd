-- Active-low resets into the clock Clk: each asserted at once (asynchronously) and released in step
-- with the clock after g_STAGES edges. The stages of reset i are sync_rst(i), its output out_rst_n(i):
-- the timing constraints cut the paths into both by these names.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_sync_reset is
   generic (
      g_NB_RESETS : positive := 1;
      g_STAGES    : positive := 3
   );
   port (
      Clk   : in  std_logic;
      ArstN : in  std_logic_vector(g_NB_RESETS - 1 downto 0);
      RstN  : out std_logic_vector(g_NB_RESETS - 1 downto 0)
   );
end entity vdr_sync_reset;

architecture rtl of vdr_sync_reset is
   type t_stages is array (natural range <>) of std_logic_vector(g_STAGES downto 0);
   -- Bit 0 of each chain is the constant '1' shifted in, so that one stage needs no special case.
   signal sync_rst  : t_stages(g_NB_RESETS - 1 downto 0) := (others => (others => '0'));
   signal out_rst_n : std_logic_vector(g_NB_RESETS - 1 downto 0);
begin
   g_rst : for i in 0 to g_NB_RESETS - 1 generate
      p_sync : process (Clk, ArstN(i))
      begin
         if ArstN(i) = '0' then
            sync_rst(i)(g_STAGES downto 1) <= (others => '0');
         elsif rising_edge(Clk) then
            sync_rst(i)(g_STAGES downto 1) <= sync_rst(i)(g_STAGES - 1 downto 0);
         end if;
      end process p_sync;
      sync_rst(i)(0) <= '1';
      out_rst_n(i)   <= sync_rst(i)(g_STAGES);
   end generate g_rst;
   RstN <= out_rst_n;
end architecture rtl;
