-- pending: entity vdr_trig_unit
entity vdr_trig_unit is
end entity vdr_trig_unit;

architecture rtl of vdr_trig_unit is
begin
end architecture rtl;
