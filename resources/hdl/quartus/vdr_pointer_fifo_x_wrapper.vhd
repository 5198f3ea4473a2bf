-- pending: entity vdr_pointer_fifo_x_wrapper
entity vdr_pointer_fifo_x_wrapper is
end entity vdr_pointer_fifo_x_wrapper;

architecture rtl of vdr_pointer_fifo_x_wrapper is
begin
end architecture rtl;
