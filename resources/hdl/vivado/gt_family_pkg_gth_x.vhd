-- pending: entity gt_family_pkg_gth
entity gt_family_pkg_gth is
end entity gt_family_pkg_gth;

architecture rtl of gt_family_pkg_gth is
begin
end architecture rtl;
