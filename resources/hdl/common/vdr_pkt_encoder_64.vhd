-- pending: entity vdr_pkt_encoder_64
entity vdr_pkt_encoder_64 is
end entity vdr_pkt_encoder_64;

architecture rtl of vdr_pkt_encoder_64 is
begin
end architecture rtl;
