-- pending: entity vdr_mem_cu_x_wrapper
entity vdr_mem_cu_x_wrapper is
end entity vdr_mem_cu_x_wrapper;

architecture rtl of vdr_mem_cu_x_wrapper is
begin
end architecture rtl;
