-- I2C slave of the register interface, as the Quartus Pro flow keeps it: the same protocol as the
-- Standard variant, with the SDA drive taken from a register of its own so that the open-drain
-- output is one flip-flop next to the pin. SCL and SDA are synchronised into Clk and filtered;
-- the slave acknowledges its address and every byte written, never stretches SCL, and hands the
-- bytes to the register file one by one:
--   FrameStart  pulse: a write transaction to this address begins (a new frame)
--   WrValid     pulse: WrData holds the next byte written by the master
--   RdReq       pulse: the master is about to read a byte; the register file answers with RdValid
--               and RdData within a few clocks (the byte is fetched an SCL half period early)
-- Clk must run at least 16 times faster than SCL.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity i2c_slave is
   generic (
      g_ADDRESS : std_logic_vector(6 downto 0) := "0001000"
   );
   port (
      Clk        : in    std_logic;
      Rst        : in    std_logic;
      SCL        : in    std_logic;
      SDA        : inout std_logic;
      FrameStart : out   std_logic;
      WrValid    : out   std_logic;
      WrData     : out   std_logic_vector(7 downto 0);
      RdReq      : out   std_logic;
      RdValid    : in    std_logic;
      RdData     : in    std_logic_vector(7 downto 0)
   );
end entity i2c_slave;

architecture rtl of i2c_slave is

   type t_state is (s_idle, s_addr, s_addr_ack_wait, s_addr_ack, s_wbyte, s_wack_wait, s_wack,
                    s_rbyte, s_rack);

   signal scl_sync : std_logic_vector(4 downto 0) := (others => '1');
   signal sda_sync : std_logic_vector(4 downto 0) := (others => '1');
   signal scl_f    : std_logic := '1';
   signal sda_f    : std_logic := '1';
   signal scl_d    : std_logic := '1';
   signal sda_d    : std_logic := '1';

   signal state    : t_state := s_idle;
   signal shreg    : std_logic_vector(7 downto 0) := (others => '0');
   signal txreg    : std_logic_vector(7 downto 0) := (others => '1');
   signal rd_byte  : std_logic_vector(7 downto 0) := (others => '1');
   signal bitcnt   : unsigned(3 downto 0) := (others => '0');
   signal reading  : std_logic := '0';
   signal sda_low  : std_logic := '0';

   -- Majority of the last three synchronised samples.
   function f_majority(v : std_logic_vector(2 downto 0)) return std_logic is
   begin
      return (v(0) and v(1)) or (v(1) and v(2)) or (v(0) and v(2));
   end function f_majority;

   signal sda_oe   : std_logic := '0';   -- the output register next to the pin

begin

   p_sda_out : process (Clk)
   begin
      if rising_edge(Clk) then
         sda_oe <= sda_low;
      end if;
   end process p_sda_out;

   SDA <= '0' when sda_oe = '1' else 'Z';

   p_filter : process (Clk)
   begin
      if rising_edge(Clk) then
         scl_sync <= scl_sync(3 downto 0) & to_x01(SCL);
         sda_sync <= sda_sync(3 downto 0) & to_x01(SDA);
         scl_f    <= f_majority(scl_sync(4 downto 2));
         sda_f    <= f_majority(sda_sync(4 downto 2));
         scl_d    <= scl_f;
         sda_d    <= sda_f;
      end if;
   end process p_filter;

   p_fsm : process (Clk)
      variable scl_rise, scl_fall, start_c, stop_c : boolean;
   begin
      if rising_edge(Clk) then
         FrameStart <= '0';
         WrValid    <= '0';
         RdReq      <= '0';
         if RdValid = '1' then
            rd_byte <= RdData;
         end if;

         scl_rise := scl_d = '0' and scl_f = '1';
         scl_fall := scl_d = '1' and scl_f = '0';
         start_c  := scl_f = '1' and scl_d = '1' and sda_d = '1' and sda_f = '0';
         stop_c   := scl_f = '1' and scl_d = '1' and sda_d = '0' and sda_f = '1';

         if Rst = '1' then
            state   <= s_idle;
            sda_low <= '0';
            reading <= '0';
         elsif start_c then
            state   <= s_addr;
            bitcnt  <= (others => '0');
            sda_low <= '0';
         elsif stop_c then
            state   <= s_idle;
            sda_low <= '0';
         else
            case state is
               when s_idle =>
                  sda_low <= '0';

               when s_addr =>
                  if scl_rise then
                     shreg  <= shreg(6 downto 0) & sda_f;
                     bitcnt <= bitcnt + 1;
                     if bitcnt = 7 then
                        if shreg(6 downto 0) = g_ADDRESS then
                           reading <= sda_f;
                           state   <= s_addr_ack_wait;
                        else
                           state <= s_idle;
                        end if;
                     end if;
                  end if;

               when s_addr_ack_wait =>
                  if scl_fall then
                     sda_low <= '1';
                     state   <= s_addr_ack;
                     if reading = '1' then
                        RdReq <= '1';
                     else
                        FrameStart <= '1';
                     end if;
                  end if;

               when s_addr_ack =>
                  if scl_fall then
                     bitcnt <= (others => '0');
                     if reading = '1' then
                        txreg   <= rd_byte(6 downto 0) & '1';
                        sda_low <= not rd_byte(7);
                        state   <= s_rbyte;
                     else
                        sda_low <= '0';
                        state   <= s_wbyte;
                     end if;
                  end if;

               when s_wbyte =>
                  if scl_rise then
                     shreg  <= shreg(6 downto 0) & sda_f;
                     bitcnt <= bitcnt + 1;
                     if bitcnt = 7 then
                        WrData  <= shreg(6 downto 0) & sda_f;
                        WrValid <= '1';
                        state   <= s_wack_wait;
                     end if;
                  end if;

               when s_wack_wait =>
                  if scl_fall then
                     sda_low <= '1';
                     state   <= s_wack;
                  end if;

               when s_wack =>
                  if scl_fall then
                     sda_low <= '0';
                     bitcnt  <= (others => '0');
                     state   <= s_wbyte;
                  end if;

               when s_rbyte =>
                  if scl_fall then
                     bitcnt <= bitcnt + 1;
                     if bitcnt = 7 then
                        -- Byte sent: release SDA for the master's acknowledge and fetch the next
                        -- byte meanwhile.
                        sda_low <= '0';
                        RdReq   <= '1';
                        state   <= s_rack;
                     else
                        sda_low <= not txreg(7);
                        txreg   <= txreg(6 downto 0) & '1';
                     end if;
                  end if;

               when s_rack =>
                  if scl_rise then
                     if sda_f = '1' then
                        state <= s_idle;   -- not acknowledged: the master ends the read
                     end if;
                  elsif scl_fall then
                     bitcnt  <= (others => '0');
                     txreg   <= rd_byte(6 downto 0) & '1';
                     sda_low <= not rd_byte(7);
                     state   <= s_rbyte;
                  end if;
            end case;
         end if;
      end if;
   end process p_fsm;

end architecture rtl;
