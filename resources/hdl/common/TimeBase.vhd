-- pending: entity TimeBase
entity TimeBase is
end entity TimeBase;

architecture rtl of TimeBase is
begin
end architecture rtl;
