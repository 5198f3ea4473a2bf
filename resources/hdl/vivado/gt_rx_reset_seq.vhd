-- pending: entity gt_rx_reset_seq
entity gt_rx_reset_seq is
end entity gt_rx_reset_seq;

architecture rtl of gt_rx_reset_seq is
begin
end architecture rtl;
