-- pending: entity vdr_xcvr_startup_clock_c10
entity vdr_xcvr_startup_clock_c10 is
end entity vdr_xcvr_startup_clock_c10;

architecture rtl of vdr_xcvr_startup_clock_c10 is
begin
end architecture rtl;
