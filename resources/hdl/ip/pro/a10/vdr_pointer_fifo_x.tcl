# pending: IP script vdr_pointer_fifo
