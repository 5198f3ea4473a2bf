-- pending: entity user_clock_pll
entity user_clock_pll is
end entity user_clock_pll;

architecture rtl of user_clock_pll is
begin
end architecture rtl;
