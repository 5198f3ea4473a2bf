-- pending: entity gt_link_ctrl
entity gt_link_ctrl is
end entity gt_link_ctrl;

architecture rtl of gt_link_ctrl is
begin
end architecture rtl;
