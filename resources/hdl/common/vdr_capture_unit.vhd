-- pending: entity vdr_capture_unit
entity vdr_capture_unit is
end entity vdr_capture_unit;

architecture rtl of vdr_capture_unit is
begin
end architecture rtl;
