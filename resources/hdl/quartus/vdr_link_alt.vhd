-- pending: entity vdr_link_alt
entity vdr_link_alt is
end entity vdr_link_alt;

architecture rtl of vdr_link_alt is
begin
end architecture rtl;
