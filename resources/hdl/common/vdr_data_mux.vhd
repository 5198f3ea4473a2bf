-- pending: entity vdr_data_mux
entity vdr_data_mux is
end entity vdr_data_mux;

architecture rtl of vdr_data_mux is
begin
end architecture rtl;
