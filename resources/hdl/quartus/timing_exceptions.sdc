# pending: constraints timing_exceptions
