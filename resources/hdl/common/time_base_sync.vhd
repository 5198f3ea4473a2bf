-- pending: entity time_base_sync
entity time_base_sync is
end entity time_base_sync;

architecture rtl of time_base_sync is
begin
end architecture rtl;
