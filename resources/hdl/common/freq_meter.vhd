-- pending: entity freq_meter
entity freq_meter is
end entity freq_meter;

architecture rtl of freq_meter is
begin
end architecture rtl;
