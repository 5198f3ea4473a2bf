# pending: IP script vdr_xcvr_rx
