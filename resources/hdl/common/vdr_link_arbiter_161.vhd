-- Arbiter of the upstream link: sixteen capture units and the register replies (source 16) offer
-- frames; one frame is granted at a time and the grant holds until FrameDone. Register replies go
-- first; among the units the next one after the last granted with a frame ready wins
-- (round-robin), so no unit starves another.
library ieee;
use ieee.std_logic_1164.all;

library work;
use work.vdr_pkg.all;

entity vdr_link_arbiter_161 is
   port (
      Clk        : in  std_logic;
      Rst        : in  std_logic;
      Req        : in  std_logic_vector(c_NR_OF_SOURCES - 1 downto 0);
      FrameDone  : in  std_logic;
      Grant      : out natural range 0 to c_NR_OF_SOURCES - 1;
      GrantValid : out std_logic
   );
end entity vdr_link_arbiter_161;

architecture rtl of vdr_link_arbiter_161 is
   signal busy    : std_logic := '0';
   signal grant_i : natural range 0 to c_NR_OF_SOURCES - 1 := 0;
   signal last    : natural range 0 to 15 := 15;
begin

   Grant      <= grant_i;
   GrantValid <= busy;

   p_arb : process (Clk)
      variable u : natural range 0 to 15;
   begin
      if rising_edge(Clk) then
         if Rst = '1' then
            busy <= '0';
            last <= 15;
         elsif busy = '1' then
            if FrameDone = '1' then
               busy <= '0';
            end if;
         elsif Req(c_SRC_REPLY) = '1' then
            grant_i <= c_SRC_REPLY;
            busy    <= '1';
         else
            for i in 1 to 16 loop
               u := (last + i) mod 16;
               if Req(u) = '1' and busy = '0' then
                  grant_i <= u;
                  last    <= u;
                  busy    <= '1';
                  exit;
               end if;
            end loop;
         end if;
      end if;
   end process p_arb;

end architecture rtl;
