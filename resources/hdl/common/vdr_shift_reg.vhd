-- pending: entity vdr_shift_reg
entity vdr_shift_reg is
end entity vdr_shift_reg;

architecture rtl of vdr_shift_reg is
begin
end architecture rtl;
