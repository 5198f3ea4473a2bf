-- pending: entity vdr_rx_msg_ram_wrapper_xil
entity vdr_rx_msg_ram_wrapper_xil is
end entity vdr_rx_msg_ram_wrapper_xil;

architecture rtl of vdr_rx_msg_ram_wrapper_xil is
begin
end architecture rtl;
