-- pending: entity vdr_mem_ctrl
entity vdr_mem_ctrl is
end entity vdr_mem_ctrl;

architecture rtl of vdr_mem_ctrl is
begin
end architecture rtl;
