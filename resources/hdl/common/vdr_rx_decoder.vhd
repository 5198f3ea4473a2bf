-- pending: entity vdr_rx_decoder
entity vdr_rx_decoder is
end entity vdr_rx_decoder;

architecture rtl of vdr_rx_decoder is
begin
end architecture rtl;
