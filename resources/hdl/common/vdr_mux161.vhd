-- pending: entity vdr_mux161
entity vdr_mux161 is
end entity vdr_mux161;

architecture rtl of vdr_mux161 is
begin
end architecture rtl;
