# pending: constraints timing_exceptions_s10
