-- pending: entity vdr_and_or
entity vdr_and_or is
end entity vdr_and_or;

architecture rtl of vdr_and_or is
begin
end architecture rtl;
