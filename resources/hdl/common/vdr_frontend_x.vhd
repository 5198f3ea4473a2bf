-- pending: entity vdr_frontend
entity vdr_frontend is
end entity vdr_frontend;

architecture rtl of vdr_frontend is
begin
end architecture rtl;
