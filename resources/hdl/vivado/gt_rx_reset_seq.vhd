-- Receive reset of the 7-series GTP and GTH channels: their receiver must not see a reset with
-- one register bit set, so around each reset the sequence reads the register over the dynamic
-- reconfiguration port, writes it back with the bit cleared, gives the reset (RstOut) until the
-- channel's PMA has left its reset (PmaResetDone falls and rises again) and then restores the
-- register. RstIn is held as long as the reset is wanted; Busy covers the whole sequence.

library ieee;
use ieee.std_logic_1164.all;

entity gt_rx_reset_seq is
   generic (
      g_DRP_ADDR : std_logic_vector(8 downto 0) := "000010001";
      g_DRP_BIT  : natural range 0 to 15 := 11
   );
   port (
      Clk          : in  std_logic;
      RstIn        : in  std_logic;
      PmaResetDone : in  std_logic;
      RstOut       : out std_logic;
      Busy         : out std_logic;
      DrpAddr      : out std_logic_vector(8 downto 0);
      DrpDi        : out std_logic_vector(15 downto 0);
      DrpDo        : in  std_logic_vector(15 downto 0);
      DrpEn        : out std_logic;
      DrpWe        : out std_logic;
      DrpRdy       : in  std_logic
   );
end entity gt_rx_reset_seq;

architecture rtl of gt_rx_reset_seq is

   type t_state is (s_idle, s_read, s_wait_read, s_write_clear, s_wait_clear, s_reset, s_wait_high,
                    s_restore, s_wait_restore);

   signal state      : t_state := s_idle;
   signal saved      : std_logic_vector(15 downto 0) := (others => '0');
   signal done_sync  : std_logic_vector(1 downto 0) := (others => '0');
   signal rst_sync   : std_logic_vector(1 downto 0) := (others => '0');
   signal en         : std_logic := '0';
   signal we         : std_logic := '0';
   signal di         : std_logic_vector(15 downto 0) := (others => '0');

begin

   p_seq : process (Clk)
   begin
      if rising_edge(Clk) then
         done_sync <= done_sync(0) & PmaResetDone;
         rst_sync  <= rst_sync(0) & RstIn;
         en        <= '0';
         we        <= '0';
         case state is
            when s_idle =>
               if rst_sync(1) = '1' then
                  state <= s_read;
               end if;
            when s_read =>
               en    <= '1';
               state <= s_wait_read;
            when s_wait_read =>
               if DrpRdy = '1' then
                  saved <= DrpDo;
                  state <= s_write_clear;
               end if;
            when s_write_clear =>
               di             <= saved;
               di(g_DRP_BIT)  <= '0';
               en             <= '1';
               we             <= '1';
               state          <= s_wait_clear;
            when s_wait_clear =>
               if DrpRdy = '1' then
                  state <= s_reset;
               end if;
            when s_reset =>
               -- The reset lasts until it is no longer asked for and the PMA has gone into it.
               if rst_sync(1) = '0' and done_sync(1) = '0' then
                  state <= s_wait_high;
               end if;
            when s_wait_high =>
               if done_sync(1) = '1' then
                  state <= s_restore;
               end if;
            when s_restore =>
               di    <= saved;
               en    <= '1';
               we    <= '1';
               state <= s_wait_restore;
            when s_wait_restore =>
               if DrpRdy = '1' then
                  state <= s_idle;
               end if;
         end case;
      end if;
   end process p_seq;

   RstOut  <= '1' when state = s_reset else '0';
   Busy    <= '0' when state = s_idle else '1';
   DrpAddr <= g_DRP_ADDR;
   DrpDi   <= di;
   DrpEn   <= en;
   DrpWe   <= we;

end architecture rtl;
