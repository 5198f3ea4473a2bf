-- pending (Quartus): entity vdr_top
entity vdr_top is
end entity vdr_top;

architecture rtl of vdr_top is
begin
end architecture rtl;
