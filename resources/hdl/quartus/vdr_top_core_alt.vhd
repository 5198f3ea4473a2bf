-- pending: entity vdr_top_core_alt
entity vdr_top_core_alt is
end entity vdr_top_core_alt;

architecture rtl of vdr_top_core_alt is
begin
end architecture rtl;
