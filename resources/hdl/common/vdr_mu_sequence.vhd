-- Place of the trigger sequencer. The configuration package carries the sequencer's depth and the
-- stream its fields, but no field drives a sequence: the trigger unit's event passes through, one
-- clock late like a sequencer stage.
library ieee;
use ieee.std_logic_1164.all;

entity vdr_mu_sequence is
   generic (
      g_W_EVENT_SEQ    : natural := 0;
      g_MAX_SEQ_LENGTH : natural := 0
   );
   port (
      Clk      : in  std_logic;
      Arm      : in  std_logic;
      EventIn  : in  std_logic;
      EventOut : out std_logic
   );
end entity vdr_mu_sequence;

architecture rtl of vdr_mu_sequence is
begin
   p_pass : process (Clk)
   begin
      if rising_edge(Clk) then
         if Arm = '1' then
            EventOut <= '0';
         else
            EventOut <= EventIn;
         end if;
      end if;
   end process p_pass;
end architecture rtl;
