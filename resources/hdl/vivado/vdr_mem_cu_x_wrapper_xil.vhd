-- pending: entity vdr_mem_cu_x_wrapper_xil
entity vdr_mem_cu_x_wrapper_xil is
end entity vdr_mem_cu_x_wrapper_xil;

architecture rtl of vdr_mem_cu_x_wrapper_xil is
begin
end architecture rtl;
