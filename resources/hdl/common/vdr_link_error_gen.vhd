-- pending: entity vdr_link_error_gen
entity vdr_link_error_gen is
end entity vdr_link_error_gen;

architecture rtl of vdr_link_error_gen is
begin
end architecture rtl;
