# pending: constraints timing_constraints
