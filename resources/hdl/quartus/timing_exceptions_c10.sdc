# pending: constraints timing_exceptions_c10
