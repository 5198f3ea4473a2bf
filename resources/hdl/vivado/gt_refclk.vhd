-- pending: entity gt_refclk
entity gt_refclk is
end entity gt_refclk;

architecture rtl of gt_refclk is
begin
end architecture rtl;
