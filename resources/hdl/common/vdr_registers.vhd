-- pending: entity vdr_registers
entity vdr_registers is
end entity vdr_registers;

architecture rtl of vdr_registers is
begin
end architecture rtl;
