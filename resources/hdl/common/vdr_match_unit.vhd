-- pending: entity vdr_match_unit
entity vdr_match_unit is
end entity vdr_match_unit;

architecture rtl of vdr_match_unit is
begin
end architecture rtl;
