-- pending: entity vdr_mem_out_mux
entity vdr_mem_out_mux is
end entity vdr_mem_out_mux;

architecture rtl of vdr_mem_out_mux is
begin
end architecture rtl;
