-- pending: entity vdr_link_arbiter_161
entity vdr_link_arbiter_161 is
end entity vdr_link_arbiter_161;

architecture rtl of vdr_link_arbiter_161 is
begin
end architecture rtl;
