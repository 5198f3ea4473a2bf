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
