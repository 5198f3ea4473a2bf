-- pending: entity gt_refclk_u
entity gt_refclk_u is
end entity gt_refclk_u;

architecture rtl of gt_refclk_u is
begin
end architecture rtl;
