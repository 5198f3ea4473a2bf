-- pending: entity vdr_gt_wrapper
entity vdr_gt_wrapper is
end entity vdr_gt_wrapper;

architecture rtl of vdr_gt_wrapper is
begin
end architecture rtl;
