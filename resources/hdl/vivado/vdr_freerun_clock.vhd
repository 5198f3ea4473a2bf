-- pending: entity vdr_freerun_clock
entity vdr_freerun_clock is
end entity vdr_freerun_clock;

architecture rtl of vdr_freerun_clock is
begin
end architecture rtl;
