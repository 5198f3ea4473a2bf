-- pending: entity gt_rx_align
entity gt_rx_align is
end entity gt_rx_align;

architecture rtl of gt_rx_align is
begin
end architecture rtl;
