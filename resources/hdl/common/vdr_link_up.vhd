-- pending: entity vdr_link_up
entity vdr_link_up is
end entity vdr_link_up;

architecture rtl of vdr_link_up is
begin
end architecture rtl;
