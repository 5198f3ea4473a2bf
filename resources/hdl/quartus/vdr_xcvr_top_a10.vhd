-- pending: entity vdr_xcvr_top_a10
entity vdr_xcvr_top_a10 is
end entity vdr_xcvr_top_a10;

architecture rtl of vdr_xcvr_top_a10 is
begin
end architecture rtl;
