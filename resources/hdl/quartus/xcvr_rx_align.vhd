-- pending: entity xcvr_rx_align
entity xcvr_rx_align is
end entity xcvr_rx_align;

architecture rtl of xcvr_rx_align is
begin
end architecture rtl;
