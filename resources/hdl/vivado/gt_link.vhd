-- pending: entity gt_link
entity gt_link is
end entity gt_link;

architecture rtl of gt_link is
begin
end architecture rtl;
