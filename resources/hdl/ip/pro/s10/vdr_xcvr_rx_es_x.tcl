# pending: IP script vdr_xcvr_rx_es
