-- pending: entity vdr_pkt_encoder
entity vdr_pkt_encoder is
end entity vdr_pkt_encoder;

architecture rtl of vdr_pkt_encoder is
begin
end architecture rtl;
