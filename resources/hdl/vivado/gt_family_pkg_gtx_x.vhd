-- pending: entity gt_family_pkg_gtx
entity gt_family_pkg_gtx is
end entity gt_family_pkg_gtx;

architecture rtl of gt_family_pkg_gtx is
begin
end architecture rtl;
