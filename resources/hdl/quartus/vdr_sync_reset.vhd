-- pending: entity vdr_sync_reset
entity vdr_sync_reset is
end entity vdr_sync_reset;

architecture rtl of vdr_sync_reset is
begin
end architecture rtl;
