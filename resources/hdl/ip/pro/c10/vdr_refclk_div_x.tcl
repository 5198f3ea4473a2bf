# pending: IP script vdr_refclk_div
