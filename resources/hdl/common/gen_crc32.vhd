-- pending: entity gen_crc32
entity gen_crc32 is
end entity gen_crc32;

architecture rtl of gen_crc32 is
begin
end architecture rtl;
