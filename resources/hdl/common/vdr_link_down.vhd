-- pending: entity vdr_link_down
entity vdr_link_down is
end entity vdr_link_down;

architecture rtl of vdr_link_down is
begin
end architecture rtl;
