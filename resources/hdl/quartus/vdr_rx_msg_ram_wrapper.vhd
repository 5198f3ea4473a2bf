-- pending: entity vdr_rx_msg_ram_wrapper
entity vdr_rx_msg_ram_wrapper is
end entity vdr_rx_msg_ram_wrapper;

architecture rtl of vdr_rx_msg_ram_wrapper is
begin
end architecture rtl;
