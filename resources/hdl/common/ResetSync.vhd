-- pending: entity ResetSync
entity ResetSync is
end entity ResetSync;

architecture rtl of ResetSync is
begin
end architecture rtl;
