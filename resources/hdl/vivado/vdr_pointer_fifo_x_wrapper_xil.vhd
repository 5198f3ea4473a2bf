-- pending: entity vdr_pointer_fifo_x_wrapper_xil
entity vdr_pointer_fifo_x_wrapper_xil is
end entity vdr_pointer_fifo_x_wrapper_xil;

architecture rtl of vdr_pointer_fifo_x_wrapper_xil is
begin
end architecture rtl;
