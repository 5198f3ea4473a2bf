# pending: IP script vdr_ipir
