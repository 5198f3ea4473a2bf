-- A one-clock pulse of one clock domain as a one-clock pulse in another: the pulse flips a toggle
-- that crosses through a two-stage synchroniser; each change of the synchronised toggle is a pulse.
-- Pulses closer together than three destination clocks merge.
library ieee;
use ieee.std_logic_1164.all;

entity time_base_sync is
   port (
      SrcClk   : in  std_logic;
      SrcPulse : in  std_logic;
      DstClk   : in  std_logic;
      DstPulse : out std_logic
   );
end entity time_base_sync;

architecture rtl of time_base_sync is
   signal toggle : std_logic := '0';
   signal synced : std_logic_vector(0 downto 0);
   signal last   : std_logic := '0';
begin
   p_src : process (SrcClk)
   begin
      if rising_edge(SrcClk) then
         if SrcPulse = '1' then
            toggle <= not toggle;
         end if;
      end if;
   end process p_src;

   u_sync : entity work.cdc
      generic map (g_WIDTH => 1)
      port map (Clk => DstClk, Din(0) => toggle, Dout => synced);

   p_dst : process (DstClk)
   begin
      if rising_edge(DstClk) then
         last <= synced(0);
      end if;
   end process p_dst;
   DstPulse <= synced(0) xor last;
end architecture rtl;
