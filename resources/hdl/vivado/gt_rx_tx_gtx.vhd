-- pending: entity gt_rx_tx_gtx
entity gt_rx_tx_gtx is
end entity gt_rx_tx_gtx;

architecture rtl of gt_rx_tx_gtx is
begin
end architecture rtl;
