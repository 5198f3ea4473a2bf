-- pending: entity gt_link_wrapper
entity gt_link_wrapper is
end entity gt_link_wrapper;

architecture rtl of gt_link_wrapper is
begin
end architecture rtl;
