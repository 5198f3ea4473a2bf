-- pending: entity gt_refclk_up
entity gt_refclk_up is
end entity gt_refclk_up;

architecture rtl of gt_refclk_up is
begin
end architecture rtl;
