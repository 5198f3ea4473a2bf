-- pending: entity user_clock_u
entity user_clock_u is
end entity user_clock_u;

architecture rtl of user_clock_u is
begin
end architecture rtl;
