-- Register file of the debug core. Takes register frames byte by byte from the I2C slave or the
-- downstream lane (byte 0: auto-increment, read, address; byte 1: N-1; then N data bytes or, for a
-- read, N bytes returned) and serves the register map: identification ROM (0), transceiver control
-- and status (1, 2), register access control (7), run control and status (8-15), configuration
-- streams (16+u), memory-controller configuration and status (32+u) and the dummy register (63).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_registers is
   generic (
      g_NR_OF_CU     : natural range 0 to 16 := 1;
      g_IPIR_A_WIDTH : natural range 7 to 8  := 7
   );
   port (
      Clk        : in  std_logic;
      Rst        : in  std_logic;
      -- Byte interface of the register roads.
      FrameStart : in  std_logic;
      WrValid    : in  std_logic;
      WrData     : in  std_logic_vector(7 downto 0);
      RdReq      : in  std_logic;
      RdValid    : out std_logic;
      RdData     : out std_logic_vector(7 downto 0);
      -- Identification ROM (two clocks from address to data).
      IpirAddr   : out std_logic_vector(g_IPIR_A_WIDTH - 1 downto 0);
      IpirData   : in  std_logic_vector(7 downto 0);
      -- Transceivers.
      GtTxCtrl   : out std_logic_vector(7 downto 0);
      GtPower    : out std_logic_vector(7 downto 0);
      GtTxStat   : in  std_logic_vector(7 downto 0);
      GtRxStat   : in  std_logic_vector(7 downto 0);
      -- Commands (one-clock pulses).
      LoadStatus : out std_logic;
      ClearSR    : out std_logic;
      CuReset    : out std_logic_vector(15 downto 0);
      CuStart    : out std_logic_vector(15 downto 0);
      CuStop     : out std_logic_vector(15 downto 0);
      CuUncond   : out std_logic_vector(15 downto 0);
      -- Run status, nibble per unit: SlowClk, 0, Oflw, Uflw.
      RunStat    : in  std_logic_vector(63 downto 0);
      -- Configuration stream bytes of unit u (CfgWr(u) pulses with CfgData).
      CfgWr      : out std_logic_vector(15 downto 0);
      CfgData    : out std_logic_vector(7 downto 0);
      -- Memory-controller configuration images (held) and status images (latched at LoadStatus).
      MemCfg     : out t_unit_image_array(0 to 15);
      MemStat    : in  t_unit_image_array(0 to 15);
      -- The dummy register, for the benches.
      Dummy      : out std_logic_vector(7 downto 0)
   );
end entity vdr_registers;

architecture rtl of vdr_registers is

   constant c_ROM_DEPTH : natural := 2 ** g_IPIR_A_WIDTH;
   constant c_RD_WAIT   : natural := 3;

   type t_hdr is (h_reg, h_len, h_data);

   signal hdr        : t_hdr := h_reg;
   signal addr       : unsigned(5 downto 0) := (others => '0');
   signal auto_inc   : std_logic := '0';
   signal is_read    : std_logic := '0';
   signal remaining  : unsigned(8 downto 0) := (others => '0');
   signal index      : unsigned(8 downto 0) := (others => '0');

   signal rd_wait    : natural range 0 to c_RD_WAIT := 0;
   signal rd_addr    : unsigned(5 downto 0) := (others => '0');
   signal rd_index   : unsigned(8 downto 0) := (others => '0');
   signal rd_in_frame: std_logic := '0';

   signal gt_tx_ctrl : std_logic_vector(7 downto 0) := (others => '0');
   signal gt_power   : std_logic_vector(7 downto 0) := (others => '0');
   signal run_ctrl   : std_logic_vector(63 downto 0) := (others => '0');
   signal mem_cfg    : t_unit_image_array(0 to 15) := (others => (others => '0'));
   signal mem_stat   : t_unit_image_array(0 to 15) := (others => (others => '0'));
   signal dummy_reg  : std_logic_vector(7 downto 0) := (others => '0');
   -- Register access status: overflow (read past the ROM), write error, read error.
   signal acc_stat   : std_logic_vector(2 downto 0) := (others => '0');
   signal ipir_addr  : std_logic_vector(g_IPIR_A_WIDTH - 1 downto 0) := (others => '0');

   function f_unit_present(u : natural) return boolean is
   begin
      return u < g_NR_OF_CU;
   end function f_unit_present;

begin

   GtTxCtrl <= gt_tx_ctrl;
   GtPower  <= gt_power;
   MemCfg   <= mem_cfg;
   Dummy    <= dummy_reg;
   IpirAddr <= ipir_addr;

   p_regs : process (Clk)
      variable a : natural range 0 to 63;
      variable k : natural range 0 to 511;
      variable u : natural range 0 to 63;
      variable d : std_logic_vector(7 downto 0);
   begin
      if rising_edge(Clk) then
         LoadStatus <= '0';
         ClearSR    <= '0';
         CuReset    <= (others => '0');
         CuStart    <= (others => '0');
         CuStop     <= (others => '0');
         CuUncond   <= (others => '0');
         CfgWr      <= (others => '0');
         RdValid    <= '0';

         if Rst = '1' then
            hdr        <= h_reg;
            is_read    <= '0';
            rd_wait    <= 0;
            gt_tx_ctrl <= (others => '0');
            gt_power   <= (others => '0');
            run_ctrl   <= (others => '0');
            mem_cfg    <= (others => (others => '0'));
            dummy_reg  <= (others => '0');
            acc_stat   <= (others => '0');
         else
            -- Frame header and written bytes.
            if FrameStart = '1' then
               hdr     <= h_reg;
               is_read <= '0';
            elsif WrValid = '1' then
               case hdr is
                  when h_reg =>
                     auto_inc <= WrData(7);
                     is_read  <= WrData(6);
                     addr     <= unsigned(WrData(5 downto 0));
                     index    <= (others => '0');
                     hdr      <= h_len;
                  when h_len =>
                     remaining <= resize(unsigned(WrData), 9) + 1;
                     hdr       <= h_data;
                  when h_data =>
                     if is_read = '0' and remaining /= 0 then
                        a := to_integer(addr);
                        k := to_integer(index);
                        d := WrData;
                        remaining <= remaining - 1;
                        index     <= index + 1;
                        if auto_inc = '1' then
                           addr <= addr + 1;
                        end if;
                        if a = c_REG_GT_TX then
                           gt_tx_ctrl <= d;
                        elsif a = c_REG_GT_RX then
                           gt_power <= d;
                        elsif a = c_REG_ACCESS then
                           LoadStatus <= d(0);
                           ClearSR    <= d(2);
                           if d(0) = '1' then
                              mem_stat <= MemStat;
                           end if;
                           if d(1) = '1' then
                              -- LoadCtrl: execute the latched Start, Stop and Uncond bits.
                              for n in 0 to 15 loop
                                 if f_unit_present(n) then
                                    CuStart(n)  <= run_ctrl(4 * n + 1);
                                    CuStop(n)   <= run_ctrl(4 * n + 2);
                                    CuUncond(n) <= run_ctrl(4 * n + 3);
                                 end if;
                              end loop;
                           end if;
                        elsif a >= c_REG_RUN and a < c_REG_RUN + 8 then
                           u := 2 * (a - c_REG_RUN);
                           run_ctrl(8 * (a - c_REG_RUN) + 7 downto 8 * (a - c_REG_RUN)) <= d;
                           if f_unit_present(u) then
                              CuReset(u) <= d(0);
                           end if;
                           if f_unit_present(u + 1) then
                              CuReset(u + 1) <= d(4);
                           end if;
                        elsif a >= c_REG_CU_CFG and a < c_REG_CU_CFG + 16 then
                           u := a - c_REG_CU_CFG;
                           if f_unit_present(u) then
                              CfgWr(u) <= '1';
                              CfgData  <= d;
                           else
                              acc_stat(1) <= '1';
                           end if;
                        elsif a >= c_REG_MEM and a < c_REG_MEM + 16 then
                           u := a - c_REG_MEM;
                           if f_unit_present(u) and k < c_UNIT_IMAGE_BYTES then
                              mem_cfg(u)(8 * k + 7 downto 8 * k) <= d;
                           else
                              acc_stat(1) <= '1';
                           end if;
                        elsif a = c_REG_DUMMY then
                           dummy_reg <= d;
                        else
                           acc_stat(1) <= '1';
                        end if;
                     end if;
               end case;
            end if;

            -- Read bytes: the address and index are taken at the request, the byte a few clocks
            -- later (the ROM answers in two).
            if RdReq = '1' then
               rd_wait     <= c_RD_WAIT;
               rd_addr     <= addr;
               rd_index    <= index;
               rd_in_frame <= '0';
               if hdr = h_data and is_read = '1' and remaining /= 0 then
                  rd_in_frame <= '1';
                  remaining   <= remaining - 1;
                  index       <= index + 1;
                  if auto_inc = '1' then
                     addr <= addr + 1;
                  end if;
               end if;
               ipir_addr <= std_logic_vector(resize(index, g_IPIR_A_WIDTH));
            elsif rd_wait /= 0 then
               rd_wait <= rd_wait - 1;
               if rd_wait = 1 then
                  a := to_integer(rd_addr);
                  k := to_integer(rd_index);
                  d := (others => '0');
                  if rd_in_frame = '0' then
                     d := (others => '1');
                  elsif a = c_REG_IPIR then
                     if k < c_ROM_DEPTH then
                        d := IpirData;
                     else
                        acc_stat(0) <= '1';
                     end if;
                  elsif a = c_REG_GT_TX then
                     d := GtTxStat;
                  elsif a = c_REG_GT_RX then
                     d := GtRxStat;
                  elsif a = c_REG_ACCESS then
                     d := "00000" & acc_stat;
                     acc_stat <= (others => '0');
                  elsif a >= c_REG_RUN and a < c_REG_RUN + 8 then
                     u := 2 * (a - c_REG_RUN);
                     if f_unit_present(u) then
                        d(3 downto 0) := RunStat(4 * u + 3 downto 4 * u + 2) & '0' & RunStat(4 * u);
                     end if;
                     if f_unit_present(u + 1) then
                        d(7 downto 4) := RunStat(4 * u + 7 downto 4 * u + 6) & '0' & RunStat(4 * u + 4);
                     end if;
                  elsif a >= c_REG_MEM and a < c_REG_MEM + 16 then
                     u := a - c_REG_MEM;
                     if f_unit_present(u) and k < c_UNIT_IMAGE_BYTES then
                        d := mem_stat(u)(8 * k + 7 downto 8 * k);
                     else
                        acc_stat(2) <= '1';
                     end if;
                  elsif a = c_REG_DUMMY then
                     d := dummy_reg;
                  else
                     acc_stat(2) <= '1';
                  end if;
                  RdData  <= d;
                  RdValid <= '1';
               end if;
            end if;
         end if;
      end if;
   end process p_regs;

end architecture rtl;

-- I2C slave protocol engine of the register interface, shared by both I2C slave variants (they
-- differ only in how SDA is driven): SCL and SDA are synchronised into Clk and filtered; the slave
-- acknowledges its address and every byte written, never stretches SCL, and hands the bytes to
-- the register file one by one:
--   FrameStart  pulse: a write transaction to this address begins (a new frame)
--   WrValid     pulse: WrData holds the next byte written by the master
--   RdReq       pulse: the master is about to read a byte; the register file answers with RdValid
--               and RdData within a few clocks (the byte is fetched an SCL half period early)
-- SdaLow asks for SDA pulled low. Clk must run at least 16 times faster than SCL.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity i2c_slave_engine is
   generic (
      g_ADDRESS : std_logic_vector(6 downto 0) := "0001000"
   );
   port (
      Clk        : in    std_logic;
      Rst        : in    std_logic;
      SCL        : in    std_logic;
      SdaIn      : in    std_logic;   -- the bus's SDA as the pin reads it
      SdaLow     : out   std_logic;   -- pull SDA low
      FrameStart : out   std_logic;
      WrValid    : out   std_logic;
      WrData     : out   std_logic_vector(7 downto 0);
      RdReq      : out   std_logic;
      RdValid    : in    std_logic;
      RdData     : in    std_logic_vector(7 downto 0)
   );
end entity i2c_slave_engine;

architecture rtl of i2c_slave_engine is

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

begin

   SdaLow <= sda_low;

   p_filter : process (Clk)
   begin
      if rising_edge(Clk) then
         scl_sync <= scl_sync(3 downto 0) & to_x01(SCL);
         sda_sync <= sda_sync(3 downto 0) & to_x01(SdaIn);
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
