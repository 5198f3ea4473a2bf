-- pending: entity vdr_comparator
entity vdr_comparator is
end entity vdr_comparator;

architecture rtl of vdr_comparator is
begin
end architecture rtl;
