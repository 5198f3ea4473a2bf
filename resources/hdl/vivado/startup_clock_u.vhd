-- pending: entity startup_clock_u
entity startup_clock_u is
end entity startup_clock_u;

architecture rtl of startup_clock_u is
begin
end architecture rtl;
