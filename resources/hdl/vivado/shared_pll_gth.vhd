-- pending: entity shared_pll_gth
entity shared_pll_gth is
end entity shared_pll_gth;

architecture rtl of shared_pll_gth is
begin
end architecture rtl;
