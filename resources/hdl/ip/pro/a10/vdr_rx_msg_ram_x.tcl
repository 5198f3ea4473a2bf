# pending: IP script vdr_rx_msg_ram
