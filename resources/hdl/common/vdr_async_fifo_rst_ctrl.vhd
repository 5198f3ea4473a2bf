-- pending: entity vdr_async_fifo_rst_ctrl
entity vdr_async_fifo_rst_ctrl is
end entity vdr_async_fifo_rst_ctrl;

architecture rtl of vdr_async_fifo_rst_ctrl is
begin
end architecture rtl;
