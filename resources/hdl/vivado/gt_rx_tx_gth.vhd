-- pending: entity gt_rx_tx_gth
entity gt_rx_tx_gth is
end entity gt_rx_tx_gth;

architecture rtl of gt_rx_tx_gth is
begin
end architecture rtl;
