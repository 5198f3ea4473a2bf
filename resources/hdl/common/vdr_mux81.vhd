-- pending: entity vdr_mux81
entity vdr_mux81 is
end entity vdr_mux81;

architecture rtl of vdr_mux81 is
begin
end architecture rtl;
