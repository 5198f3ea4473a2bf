-- pending: entity shared_pll_gtx
entity shared_pll_gtx is
end entity shared_pll_gtx;

architecture rtl of shared_pll_gtx is
begin
end architecture rtl;
