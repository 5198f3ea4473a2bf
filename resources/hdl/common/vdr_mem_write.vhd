-- pending: entity vdr_mem_write
entity vdr_mem_write is
end entity vdr_mem_write;

architecture rtl of vdr_mem_write is
begin
end architecture rtl;
