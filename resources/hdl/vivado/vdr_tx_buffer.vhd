-- pending: entity vdr_tx_buffer
entity vdr_tx_buffer is
end entity vdr_tx_buffer;

architecture rtl of vdr_tx_buffer is
begin
end architecture rtl;
