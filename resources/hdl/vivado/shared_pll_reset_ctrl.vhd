-- pending: entity shared_pll_reset_ctrl
entity shared_pll_reset_ctrl is
end entity shared_pll_reset_ctrl;

architecture rtl of shared_pll_reset_ctrl is
begin
end architecture rtl;
