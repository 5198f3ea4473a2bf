-- pending (Vivado): entity pipe_std
entity pipe_std is
end entity pipe_std;

architecture rtl of pipe_std is
begin
end architecture rtl;
