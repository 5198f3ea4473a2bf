-- pending (Quartus): entity vdr_wrapper
entity vdr_wrapper is
end entity vdr_wrapper;

architecture rtl of vdr_wrapper is
begin
end architecture rtl;
