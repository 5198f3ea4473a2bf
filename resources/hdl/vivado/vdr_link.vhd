-- pending: entity vdr_link
entity vdr_link is
end entity vdr_link;

architecture rtl of vdr_link is
begin
end architecture rtl;
