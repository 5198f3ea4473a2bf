-- pending: entity vdr_shift_reg_rd
entity vdr_shift_reg_rd is
end entity vdr_shift_reg_rd;

architecture rtl of vdr_shift_reg_rd is
begin
end architecture rtl;
