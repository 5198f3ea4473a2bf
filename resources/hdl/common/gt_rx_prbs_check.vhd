-- pending: entity gt_rx_prbs_check
entity gt_rx_prbs_check is
end entity gt_rx_prbs_check;

architecture rtl of gt_rx_prbs_check is
begin
end architecture rtl;
