-- pending: entity startup_clock
entity startup_clock is
end entity startup_clock;

architecture rtl of startup_clock is
begin
end architecture rtl;
