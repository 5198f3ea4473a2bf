# pending: IP script vdr_xcvr_atxpll
