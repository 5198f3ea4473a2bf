-- pending: entity shared_pll_gtp
entity shared_pll_gtp is
end entity shared_pll_gtp;

architecture rtl of shared_pll_gtp is
begin
end architecture rtl;
