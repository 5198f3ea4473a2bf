-- pending (Quartus): entity i2c_slave
entity i2c_slave is
end entity i2c_slave;

architecture rtl of i2c_slave is
begin
end architecture rtl;
