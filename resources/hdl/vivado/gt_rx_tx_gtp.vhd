-- pending: entity gt_rx_tx_gtp
entity gt_rx_tx_gtp is
end entity gt_rx_tx_gtp;

architecture rtl of gt_rx_tx_gtp is
begin
end architecture rtl;
