-- pending: entity vdr_xcvr_top_s10
entity vdr_xcvr_top_s10 is
end entity vdr_xcvr_top_s10;

architecture rtl of vdr_xcvr_top_s10 is
begin
end architecture rtl;
