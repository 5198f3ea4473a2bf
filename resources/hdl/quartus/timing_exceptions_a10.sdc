# pending: constraints timing_exceptions_a10
