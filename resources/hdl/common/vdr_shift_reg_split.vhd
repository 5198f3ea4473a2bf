-- pending: entity vdr_shift_reg_split
entity vdr_shift_reg_split is
end entity vdr_shift_reg_split;

architecture rtl of vdr_shift_reg_split is
begin
end architecture rtl;
