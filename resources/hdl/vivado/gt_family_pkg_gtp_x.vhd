-- pending: entity gt_family_pkg_gtp
entity gt_family_pkg_gtp is
end entity gt_family_pkg_gtp;

architecture rtl of gt_family_pkg_gtp is
begin
end architecture rtl;
