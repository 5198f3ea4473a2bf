-- pending: entity vdr_mem_read
entity vdr_mem_read is
end entity vdr_mem_read;

architecture rtl of vdr_mem_read is
begin
end architecture rtl;
