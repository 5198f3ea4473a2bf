-- pending: entity vdr_ipir_wrapper_xil
entity vdr_ipir_wrapper_xil is
end entity vdr_ipir_wrapper_xil;

architecture rtl of vdr_ipir_wrapper_xil is
begin
end architecture rtl;
