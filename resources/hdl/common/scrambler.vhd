-- pending: entity scrambler
entity scrambler is
end entity scrambler;

architecture rtl of scrambler is
begin
end architecture rtl;
