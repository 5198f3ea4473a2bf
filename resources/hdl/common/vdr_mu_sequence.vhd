-- pending: entity vdr_mu_sequence
entity vdr_mu_sequence is
end entity vdr_mu_sequence;

architecture rtl of vdr_mu_sequence is
begin
end architecture rtl;
