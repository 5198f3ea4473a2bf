# pending: IP script vdr_mem_cu
