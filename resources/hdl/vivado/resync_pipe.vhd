-- pending (Vivado): entity resync_pipe
entity resync_pipe is
end entity resync_pipe;

architecture rtl of resync_pipe is
begin
end architecture rtl;
