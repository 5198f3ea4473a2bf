-- pending: entity vdr_rx_msg_buffer
entity vdr_rx_msg_buffer is
end entity vdr_rx_msg_buffer;

architecture rtl of vdr_rx_msg_buffer is
begin
end architecture rtl;
