-- pending: entity i2c_slave_pro
entity i2c_slave_pro is
end entity i2c_slave_pro;

architecture rtl of i2c_slave_pro is
begin
end architecture rtl;
