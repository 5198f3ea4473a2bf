-- pending: entity descrambler
entity descrambler is
end entity descrambler;

architecture rtl of descrambler is
begin
end architecture rtl;
