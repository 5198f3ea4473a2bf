-- pending: entity vdr_ipir_wrapper
entity vdr_ipir_wrapper is
end entity vdr_ipir_wrapper;

architecture rtl of vdr_ipir_wrapper is
begin
end architecture rtl;
