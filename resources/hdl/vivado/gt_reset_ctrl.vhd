-- pending: entity gt_reset_ctrl
entity gt_reset_ctrl is
end entity gt_reset_ctrl;

architecture rtl of gt_reset_ctrl is
begin
end architecture rtl;
