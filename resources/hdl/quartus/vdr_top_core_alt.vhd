-- pending: entity vdr_top_core
entity vdr_top_core is
end entity vdr_top_core;

architecture rtl of vdr_top_core is
begin
end architecture rtl;
