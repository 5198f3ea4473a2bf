-- pending: entity cdc
entity cdc is
end entity cdc;

architecture rtl of cdc is
begin
end architecture rtl;
