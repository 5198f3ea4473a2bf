-- The debug core, the same in every edition: the register file (u_cfg) with the identification
-- ROM (u_rom), the capture units present in the configuration (g_w0 .. g_w15: u_fe their frontends
-- in their sampling clocks, u_cs their core-clock side) and the link to the probe (u_lnk, vdr_link
-- of the vendor's sources). The link gives the core its clock: the transceivers' start-up clock,
-- which runs before the link does. Where the transceivers sit beside the core (Quartus) they
-- hand it their clocks and words (InitClk, gt_TxClk ...); where they sit inside the link (Vivado, Xilinx
-- parts) the core carries their pins (gt_RefClk_*, gt_TX_*, gt_RX_*). Either set is left
-- unconnected by the other edition's top.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_cfg_pkg.all;
use work.vdr_pkg.all;
use work.gt_pkg.all;
use work.vdr_component_pkg.all;

entity vdr_top_core is
   generic (
      g_W_ERR_GEN    : integer range 0 to 1 := 0;
      g_W_DBG_VIO    : integer range 0 to 1 := 0;
      -- register clocks per window of the clock meters; 0: 1 ms of the start-up clock
      g_METER_WINDOW : natural := 0;
      g_SCRAMBLE     : natural range 0 to 1 := 1
   );
   port (
      cu_Clk      : in    std_logic_vector(15 downto 0);
      cu0_Trig     : in    a_trig_0;
      cu1_Trig     : in    a_trig_1;
      cu2_Trig     : in    a_trig_2;
      cu3_Trig     : in    a_trig_3;
      cu4_Trig     : in    a_trig_4;
      cu5_Trig     : in    a_trig_5;
      cu6_Trig     : in    a_trig_6;
      cu7_Trig     : in    a_trig_7;
      cu8_Trig     : in    a_trig_8;
      cu9_Trig     : in    a_trig_9;
      cu10_Trig    : in    a_trig_10;
      cu11_Trig    : in    a_trig_11;
      cu12_Trig    : in    a_trig_12;
      cu13_Trig    : in    a_trig_13;
      cu14_Trig    : in    a_trig_14;
      cu15_Trig    : in    a_trig_15;
      cu0_Data     : in    a_data_0;
      cu1_Data     : in    a_data_1;
      cu2_Data     : in    a_data_2;
      cu3_Data     : in    a_data_3;
      cu4_Data     : in    a_data_4;
      cu5_Data     : in    a_data_5;
      cu6_Data     : in    a_data_6;
      cu7_Data     : in    a_data_7;
      cu8_Data     : in    a_data_8;
      cu9_Data     : in    a_data_9;
      cu10_Data    : in    a_data_10;
      cu11_Data    : in    a_data_11;
      cu12_Data    : in    a_data_12;
      cu13_Data    : in    a_data_13;
      cu14_Data    : in    a_data_14;
      cu15_Data    : in    a_data_15;
      cu_EventOut : out   std_logic_vector(15 downto 0);
      SCL                 : in    std_logic := '1';
      SDA                 : inout std_logic;
      -- transceivers beside the core
      InitClk             : in    std_logic := '0';
      gt_TxClk            : in    std_logic := '0';
      gt_RxClk            : in    std_logic := '0';
      gt_TxReady          : in    std_logic := '0';
      gt_RxReady          : in    std_logic := '0';
      gt_TxData           : out   std_logic_vector(c_LINK_WIDTH * c_GT_TX_DATA_WIDTH - 1 downto 0);
      gt_RxData           : in    std_logic_vector(c_GT_RX_DATA_WIDTH - 1 downto 0) := (others => '0');
      gt_Reset            : out   std_logic;
      -- transceivers inside the link
      gt_RefClk_p         : in    std_logic := '0';
      gt_RefClk_n         : in    std_logic := '1';
      gt_RefClk_buf_o     : in    std_logic := '0';
      gt_RefClk_buf_odiv2 : in    std_logic := '0';
      gt_RefClkBufOut     : out   std_logic;
      gt_RefClkODiv2Out   : out   std_logic;
      gt_RefClkCESyncOut  : out   std_logic;
      gt_RefClkClrSyncOut : out   std_logic;
      gt_TX_p             : out   std_logic_vector(c_LINK_WIDTH - 1 downto 0);
      gt_TX_n             : out   std_logic_vector(c_LINK_WIDTH - 1 downto 0);
      gt_RX_p             : in    std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '0');
      gt_RX_n             : in    std_logic_vector(c_LINK_WIDTH - 1 downto 0) := (others => '1')
   );
end entity vdr_top_core;

architecture rtl of vdr_top_core is

   -- 1 ms of the start-up clock: the reference clock divided by c_CLK_DIV_RATIO.
   function f_window return positive is
   begin
      if g_METER_WINDOW > 0 then
         return g_METER_WINDOW;
      end if;
      return positive(c_SIM_GT_REFCLK * 1000.0 / real(c_CLK_DIV_RATIO));
   end function f_window;

   constant c_WINDOW : positive := f_window;

   component vdr_link is
      generic (
         g_W_ERR_GEN       : natural range 0 to 1 := 0;
         g_SCRAMBLE        : natural range 0 to 1 := 1;
         g_NB_LINKS        : positive range 1 to 4 := 1;
         g_TX_WIDTH        : positive := 32;
         g_RX_WIDTH        : positive := 32;
         g_FULL_DUPLEX     : natural range 0 to 1 := 0;
         g_REFCLK_FROM_BUF : natural range 0 to 1 := 0
      );
      port (
         RefClk_p         : in    std_logic;
         RefClk_n         : in    std_logic;
         RefClk_buf_o     : in    std_logic;
         RefClk_buf_odiv2 : in    std_logic;
         RefClkBufOut     : out   std_logic;
         RefClkODiv2Out   : out   std_logic;
         RefClkCESyncOut  : out   std_logic;
         RefClkClrSyncOut : out   std_logic;
         TX_p             : out   std_logic_vector(g_NB_LINKS - 1 downto 0);
         TX_n             : out   std_logic_vector(g_NB_LINKS - 1 downto 0);
         RX_p             : in    std_logic_vector(g_NB_LINKS - 1 downto 0);
         RX_n             : in    std_logic_vector(g_NB_LINKS - 1 downto 0);
         GtInitClk        : in    std_logic;
         GtTxClk          : in    std_logic;
         GtRxClk          : in    std_logic;
         GtTxReady        : in    std_logic;
         GtRxReady        : in    std_logic;
         GtTxData         : out   std_logic_vector(g_NB_LINKS * g_TX_WIDTH - 1 downto 0);
         GtRxData         : in    std_logic_vector(g_RX_WIDTH - 1 downto 0);
         GtReset          : out   std_logic;
         InitClk          : out   std_logic;
         InitRst          : out   std_logic;
         Rst              : in    std_logic;
         Ctrl             : in    std_logic_vector(7 downto 0);
         Power            : in    std_logic_vector(7 downto 0);
         Status1          : out   std_logic_vector(7 downto 0);
         Status2          : out   std_logic_vector(7 downto 0);
         SCL              : in    std_logic;
         SDA              : inout std_logic;
         FrameStart       : out   std_logic;
         WrValid          : out   std_logic;
         WrData           : out   std_logic_vector(7 downto 0);
         RdReq            : out   std_logic;
         RdValid          : in    std_logic;
         RdData           : in    std_logic_vector(7 downto 0);
         CuReq            : in    std_logic_vector(15 downto 0);
         CuKind           : in    t_frame_kind_array(0 to 15);
         CuLen            : in    t_frame_len_array(0 to 15);
         CuData           : in    t_link_word_array(0 to 15);
         CuRd             : out   std_logic_vector(15 downto 0);
         CuDone           : out   std_logic_vector(15 downto 0)
      );
   end component vdr_link;

   component vdr_frontend_0 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_0;
         Data      : in  a_data_0;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(0) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(0) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(0) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(0) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_0;

   component vdr_frontend_1 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_1;
         Data      : in  a_data_1;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(1) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(1) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(1) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(1) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_1;

   component vdr_frontend_2 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_2;
         Data      : in  a_data_2;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(2) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(2) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(2) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(2) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_2;

   component vdr_frontend_3 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_3;
         Data      : in  a_data_3;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(3) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(3) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(3) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(3) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_3;

   component vdr_frontend_4 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_4;
         Data      : in  a_data_4;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(4) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(4) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(4) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(4) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_4;

   component vdr_frontend_5 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_5;
         Data      : in  a_data_5;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(5) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(5) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(5) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(5) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_5;

   component vdr_frontend_6 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_6;
         Data      : in  a_data_6;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(6) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(6) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(6) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(6) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_6;

   component vdr_frontend_7 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_7;
         Data      : in  a_data_7;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(7) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(7) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(7) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(7) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_7;

   component vdr_frontend_8 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_8;
         Data      : in  a_data_8;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(8) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(8) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(8) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(8) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_8;

   component vdr_frontend_9 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_9;
         Data      : in  a_data_9;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(9) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(9) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(9) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(9) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_9;

   component vdr_frontend_10 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_10;
         Data      : in  a_data_10;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(10) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(10) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(10) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(10) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_10;

   component vdr_frontend_11 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_11;
         Data      : in  a_data_11;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(11) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(11) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(11) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(11) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_11;

   component vdr_frontend_12 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_12;
         Data      : in  a_data_12;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(12) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(12) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(12) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(12) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_12;

   component vdr_frontend_13 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_13;
         Data      : in  a_data_13;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(13) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(13) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(13) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(13) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_13;

   component vdr_frontend_14 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_14;
         Data      : in  a_data_14;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(14) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(14) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(14) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(14) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_14;

   component vdr_frontend_15 is
      port (
         Clk       : in  std_logic;
         Trig      : in  a_trig_15;
         Data      : in  a_data_15;
         EventOut  : out std_logic;
         ExtIn     : in  std_logic_vector(15 downto 0);
         StateCode : out std_logic_vector(2 downto 0);
         CoreClk   : in  std_logic;
         CoreRst   : in  std_logic;
         CfgData   : in  std_logic;
         CfgShift  : in  std_logic;
         CfgLoad   : in  std_logic;
         Arm       : in  std_logic;
         Uncond    : in  std_logic;
         Stop      : in  std_logic;
         Reset     : in  std_logic;
         Armed     : out std_logic;
         Triggered : out std_logic;
         Done      : out std_logic;
         Oflw      : out std_logic;
         MemRdAddr : in  std_logic_vector(c_MEM_ADDR_WIDTH(15) - 1 downto 0);
         MemRdData : out std_logic_vector(SampleWidth(15) - 1 downto 0);
         MemRdPos  : in  std_logic_vector(c_MEM_ADDR_WIDTH(15) downto 0);
         PtrRdEn   : in  std_logic;
         PtrRdData : out std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(15) / 16) + 11 downto 0);
         PtrEmpty  : out std_logic
      );
   end component vdr_frontend_15;

   signal core_clk    : std_logic;
   signal por_count   : natural range 0 to 15 := 0;
   signal core_rst    : std_logic := '1';
   signal link_hold   : std_logic;

   signal frame_start : std_logic;
   signal wr_valid    : std_logic;
   signal wr_data     : std_logic_vector(7 downto 0);
   signal rd_req      : std_logic;
   signal rd_valid    : std_logic;
   signal rd_data     : std_logic_vector(7 downto 0);
   signal ipir_addr   : std_logic_vector(c_IPIR_A_WIDTH - 1 downto 0);
   signal ipir_data   : std_logic_vector(7 downto 0);
   signal gt_tx_ctrl  : std_logic_vector(7 downto 0);
   signal gt_power    : std_logic_vector(7 downto 0);
   signal gt_tx_stat  : std_logic_vector(7 downto 0);
   signal gt_rx_stat  : std_logic_vector(7 downto 0);
   signal clear_sr    : std_logic;
   signal cu_reset    : std_logic_vector(15 downto 0);
   signal cu_start    : std_logic_vector(15 downto 0);
   signal cu_stop     : std_logic_vector(15 downto 0);
   signal cu_uncond   : std_logic_vector(15 downto 0);
   signal run_stat    : std_logic_vector(63 downto 0) := (others => '0');
   signal cfg_wr      : std_logic_vector(15 downto 0);
   signal cfg_byte    : std_logic_vector(7 downto 0);
   signal mem_cfg     : t_unit_image_array(0 to 15);
   signal mem_stat    : t_unit_image_array(0 to 15) := (others => (others => '0'));

   signal cu_req      : std_logic_vector(15 downto 0) := (others => '0');
   signal cu_kind     : t_frame_kind_array(0 to 15) := (others => (others => '0'));
   signal cu_len      : t_frame_len_array(0 to 15) := (others => (others => '0'));
   signal cu_data     : t_link_word_array(0 to 15) := (others => (others => '0'));
   signal cu_rd       : std_logic_vector(15 downto 0);
   signal cu_done     : std_logic_vector(15 downto 0);
   signal event_out   : std_logic_vector(15 downto 0) := (others => '0');

begin

   cu_EventOut <= event_out;

   -- Power-on reset of the core clock domain, held while the link holds the core.
   p_por : process (core_clk)
   begin
      if rising_edge(core_clk) then
         if link_hold = '1' then
            por_count <= 0;
            core_rst  <= '1';
         elsif por_count < 15 then
            por_count <= por_count + 1;
            core_rst  <= '1';
         else
            core_rst  <= '0';
         end if;
      end if;
   end process p_por;

   u_cfg : entity work.vdr_registers
      generic map (
         g_NR_OF_CU     => c_CU_CNT,
         g_IPIR_A_WIDTH => c_IPIR_A_WIDTH
      )
      port map (
         Clk        => core_clk,
         Rst        => core_rst,
         FrameStart => frame_start,
         WrValid    => wr_valid,
         WrData     => wr_data,
         RdReq      => rd_req,
         RdValid    => rd_valid,
         RdData     => rd_data,
         IpirAddr   => ipir_addr,
         IpirData   => ipir_data,
         GtTxCtrl   => gt_tx_ctrl,
         GtPower    => gt_power,
         GtTxStat   => gt_tx_stat,
         GtRxStat   => gt_rx_stat,
         LoadStatus => open,
         ClearSR    => clear_sr,
         CuReset    => cu_reset,
         CuStart    => cu_start,
         CuStop     => cu_stop,
         CuUncond   => cu_uncond,
         RunStat    => run_stat,
         CfgWr      => cfg_wr,
         CfgData    => cfg_byte,
         MemCfg     => mem_cfg,
         MemStat    => mem_stat,
         Dummy      => open
      );

   u_rom : vdr_ipir_wrapper
      generic map (g_A_WIDTH => c_IPIR_A_WIDTH)
      port map (Clk => core_clk, Addr => ipir_addr, Data => ipir_data);

   u_lnk : vdr_link
      generic map (
         g_W_ERR_GEN       => g_W_ERR_GEN,
         g_SCRAMBLE        => g_SCRAMBLE,
         g_NB_LINKS        => c_LINK_WIDTH,
         g_TX_WIDTH        => c_GT_TX_DATA_WIDTH,
         g_RX_WIDTH        => c_GT_RX_DATA_WIDTH,
         g_FULL_DUPLEX     => c_FULL_DUPLEX,
         g_REFCLK_FROM_BUF => c_REFCLK_FROM_BUF
      )
      port map (
         RefClk_p         => gt_RefClk_p,
         RefClk_n         => gt_RefClk_n,
         RefClk_buf_o     => gt_RefClk_buf_o,
         RefClk_buf_odiv2 => gt_RefClk_buf_odiv2,
         RefClkBufOut     => gt_RefClkBufOut,
         RefClkODiv2Out   => gt_RefClkODiv2Out,
         RefClkCESyncOut  => gt_RefClkCESyncOut,
         RefClkClrSyncOut => gt_RefClkClrSyncOut,
         TX_p             => gt_TX_p,
         TX_n             => gt_TX_n,
         RX_p             => gt_RX_p,
         RX_n             => gt_RX_n,
         GtInitClk        => InitClk,
         GtTxClk          => gt_TxClk,
         GtRxClk          => gt_RxClk,
         GtTxReady        => gt_TxReady,
         GtRxReady        => gt_RxReady,
         GtTxData         => gt_TxData,
         GtRxData         => gt_RxData,
         GtReset          => gt_Reset,
         InitClk          => core_clk,
         InitRst          => link_hold,
         Rst              => core_rst,
         Ctrl             => gt_tx_ctrl,
         Power            => gt_power,
         Status1          => gt_tx_stat,
         Status2          => gt_rx_stat,
         SCL              => SCL,
         SDA              => SDA,
         FrameStart       => frame_start,
         WrValid          => wr_valid,
         WrData           => wr_data,
         RdReq            => rd_req,
         RdValid          => rd_valid,
         RdData           => rd_data,
         CuReq            => cu_req,
         CuKind           => cu_kind,
         CuLen            => cu_len,
         CuData           => cu_data,
         CuRd             => cu_rd,
         CuDone           => cu_done
      );

   g_w0 : if c_CU_PRESENCE(0) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(0) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(0) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(0) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(0) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_0
         port map (
            Clk => cu_Clk(0), Trig => cu0_Trig, Data => cu0_Data, EventOut => event_out(0),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 0, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(0), ClearSR => clear_sr,
            CfgWr => cfg_wr(0), CfgByte => cfg_byte, MemCfg => mem_cfg(0), CmdStart => cu_start(0),
            CmdStop => cu_stop(0), CmdReset => cu_reset(0), CmdUncond => cu_uncond(0),
            RunStat => run_stat(3 downto 0), MemStat => mem_stat(0), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(0), Kind => cu_kind(0), Len => cu_len(0),
            Rd => cu_rd(0), Data => cu_data(0), Done => cu_done(0)
         );
   end generate g_w0;

   g_w1 : if c_CU_PRESENCE(1) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(1) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(1) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(1) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(1) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_1
         port map (
            Clk => cu_Clk(1), Trig => cu1_Trig, Data => cu1_Data, EventOut => event_out(1),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 1, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(1), ClearSR => clear_sr,
            CfgWr => cfg_wr(1), CfgByte => cfg_byte, MemCfg => mem_cfg(1), CmdStart => cu_start(1),
            CmdStop => cu_stop(1), CmdReset => cu_reset(1), CmdUncond => cu_uncond(1),
            RunStat => run_stat(7 downto 4), MemStat => mem_stat(1), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(1), Kind => cu_kind(1), Len => cu_len(1),
            Rd => cu_rd(1), Data => cu_data(1), Done => cu_done(1)
         );
   end generate g_w1;

   g_w2 : if c_CU_PRESENCE(2) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(2) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(2) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(2) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(2) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_2
         port map (
            Clk => cu_Clk(2), Trig => cu2_Trig, Data => cu2_Data, EventOut => event_out(2),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 2, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(2), ClearSR => clear_sr,
            CfgWr => cfg_wr(2), CfgByte => cfg_byte, MemCfg => mem_cfg(2), CmdStart => cu_start(2),
            CmdStop => cu_stop(2), CmdReset => cu_reset(2), CmdUncond => cu_uncond(2),
            RunStat => run_stat(11 downto 8), MemStat => mem_stat(2), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(2), Kind => cu_kind(2), Len => cu_len(2),
            Rd => cu_rd(2), Data => cu_data(2), Done => cu_done(2)
         );
   end generate g_w2;

   g_w3 : if c_CU_PRESENCE(3) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(3) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(3) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(3) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(3) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_3
         port map (
            Clk => cu_Clk(3), Trig => cu3_Trig, Data => cu3_Data, EventOut => event_out(3),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 3, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(3), ClearSR => clear_sr,
            CfgWr => cfg_wr(3), CfgByte => cfg_byte, MemCfg => mem_cfg(3), CmdStart => cu_start(3),
            CmdStop => cu_stop(3), CmdReset => cu_reset(3), CmdUncond => cu_uncond(3),
            RunStat => run_stat(15 downto 12), MemStat => mem_stat(3), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(3), Kind => cu_kind(3), Len => cu_len(3),
            Rd => cu_rd(3), Data => cu_data(3), Done => cu_done(3)
         );
   end generate g_w3;

   g_w4 : if c_CU_PRESENCE(4) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(4) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(4) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(4) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(4) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_4
         port map (
            Clk => cu_Clk(4), Trig => cu4_Trig, Data => cu4_Data, EventOut => event_out(4),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 4, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(4), ClearSR => clear_sr,
            CfgWr => cfg_wr(4), CfgByte => cfg_byte, MemCfg => mem_cfg(4), CmdStart => cu_start(4),
            CmdStop => cu_stop(4), CmdReset => cu_reset(4), CmdUncond => cu_uncond(4),
            RunStat => run_stat(19 downto 16), MemStat => mem_stat(4), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(4), Kind => cu_kind(4), Len => cu_len(4),
            Rd => cu_rd(4), Data => cu_data(4), Done => cu_done(4)
         );
   end generate g_w4;

   g_w5 : if c_CU_PRESENCE(5) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(5) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(5) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(5) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(5) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_5
         port map (
            Clk => cu_Clk(5), Trig => cu5_Trig, Data => cu5_Data, EventOut => event_out(5),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 5, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(5), ClearSR => clear_sr,
            CfgWr => cfg_wr(5), CfgByte => cfg_byte, MemCfg => mem_cfg(5), CmdStart => cu_start(5),
            CmdStop => cu_stop(5), CmdReset => cu_reset(5), CmdUncond => cu_uncond(5),
            RunStat => run_stat(23 downto 20), MemStat => mem_stat(5), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(5), Kind => cu_kind(5), Len => cu_len(5),
            Rd => cu_rd(5), Data => cu_data(5), Done => cu_done(5)
         );
   end generate g_w5;

   g_w6 : if c_CU_PRESENCE(6) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(6) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(6) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(6) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(6) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_6
         port map (
            Clk => cu_Clk(6), Trig => cu6_Trig, Data => cu6_Data, EventOut => event_out(6),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 6, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(6), ClearSR => clear_sr,
            CfgWr => cfg_wr(6), CfgByte => cfg_byte, MemCfg => mem_cfg(6), CmdStart => cu_start(6),
            CmdStop => cu_stop(6), CmdReset => cu_reset(6), CmdUncond => cu_uncond(6),
            RunStat => run_stat(27 downto 24), MemStat => mem_stat(6), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(6), Kind => cu_kind(6), Len => cu_len(6),
            Rd => cu_rd(6), Data => cu_data(6), Done => cu_done(6)
         );
   end generate g_w6;

   g_w7 : if c_CU_PRESENCE(7) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(7) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(7) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(7) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(7) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_7
         port map (
            Clk => cu_Clk(7), Trig => cu7_Trig, Data => cu7_Data, EventOut => event_out(7),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 7, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(7), ClearSR => clear_sr,
            CfgWr => cfg_wr(7), CfgByte => cfg_byte, MemCfg => mem_cfg(7), CmdStart => cu_start(7),
            CmdStop => cu_stop(7), CmdReset => cu_reset(7), CmdUncond => cu_uncond(7),
            RunStat => run_stat(31 downto 28), MemStat => mem_stat(7), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(7), Kind => cu_kind(7), Len => cu_len(7),
            Rd => cu_rd(7), Data => cu_data(7), Done => cu_done(7)
         );
   end generate g_w7;

   g_w8 : if c_CU_PRESENCE(8) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(8) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(8) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(8) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(8) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_8
         port map (
            Clk => cu_Clk(8), Trig => cu8_Trig, Data => cu8_Data, EventOut => event_out(8),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 8, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(8), ClearSR => clear_sr,
            CfgWr => cfg_wr(8), CfgByte => cfg_byte, MemCfg => mem_cfg(8), CmdStart => cu_start(8),
            CmdStop => cu_stop(8), CmdReset => cu_reset(8), CmdUncond => cu_uncond(8),
            RunStat => run_stat(35 downto 32), MemStat => mem_stat(8), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(8), Kind => cu_kind(8), Len => cu_len(8),
            Rd => cu_rd(8), Data => cu_data(8), Done => cu_done(8)
         );
   end generate g_w8;

   g_w9 : if c_CU_PRESENCE(9) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(9) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(9) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(9) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(9) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_9
         port map (
            Clk => cu_Clk(9), Trig => cu9_Trig, Data => cu9_Data, EventOut => event_out(9),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 9, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(9), ClearSR => clear_sr,
            CfgWr => cfg_wr(9), CfgByte => cfg_byte, MemCfg => mem_cfg(9), CmdStart => cu_start(9),
            CmdStop => cu_stop(9), CmdReset => cu_reset(9), CmdUncond => cu_uncond(9),
            RunStat => run_stat(39 downto 36), MemStat => mem_stat(9), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(9), Kind => cu_kind(9), Len => cu_len(9),
            Rd => cu_rd(9), Data => cu_data(9), Done => cu_done(9)
         );
   end generate g_w9;

   g_w10 : if c_CU_PRESENCE(10) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(10) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(10) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(10) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(10) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_10
         port map (
            Clk => cu_Clk(10), Trig => cu10_Trig, Data => cu10_Data, EventOut => event_out(10),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 10, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(10), ClearSR => clear_sr,
            CfgWr => cfg_wr(10), CfgByte => cfg_byte, MemCfg => mem_cfg(10), CmdStart => cu_start(10),
            CmdStop => cu_stop(10), CmdReset => cu_reset(10), CmdUncond => cu_uncond(10),
            RunStat => run_stat(43 downto 40), MemStat => mem_stat(10), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(10), Kind => cu_kind(10), Len => cu_len(10),
            Rd => cu_rd(10), Data => cu_data(10), Done => cu_done(10)
         );
   end generate g_w10;

   g_w11 : if c_CU_PRESENCE(11) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(11) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(11) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(11) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(11) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_11
         port map (
            Clk => cu_Clk(11), Trig => cu11_Trig, Data => cu11_Data, EventOut => event_out(11),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 11, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(11), ClearSR => clear_sr,
            CfgWr => cfg_wr(11), CfgByte => cfg_byte, MemCfg => mem_cfg(11), CmdStart => cu_start(11),
            CmdStop => cu_stop(11), CmdReset => cu_reset(11), CmdUncond => cu_uncond(11),
            RunStat => run_stat(47 downto 44), MemStat => mem_stat(11), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(11), Kind => cu_kind(11), Len => cu_len(11),
            Rd => cu_rd(11), Data => cu_data(11), Done => cu_done(11)
         );
   end generate g_w11;

   g_w12 : if c_CU_PRESENCE(12) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(12) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(12) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(12) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(12) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_12
         port map (
            Clk => cu_Clk(12), Trig => cu12_Trig, Data => cu12_Data, EventOut => event_out(12),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 12, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(12), ClearSR => clear_sr,
            CfgWr => cfg_wr(12), CfgByte => cfg_byte, MemCfg => mem_cfg(12), CmdStart => cu_start(12),
            CmdStop => cu_stop(12), CmdReset => cu_reset(12), CmdUncond => cu_uncond(12),
            RunStat => run_stat(51 downto 48), MemStat => mem_stat(12), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(12), Kind => cu_kind(12), Len => cu_len(12),
            Rd => cu_rd(12), Data => cu_data(12), Done => cu_done(12)
         );
   end generate g_w12;

   g_w13 : if c_CU_PRESENCE(13) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(13) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(13) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(13) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(13) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_13
         port map (
            Clk => cu_Clk(13), Trig => cu13_Trig, Data => cu13_Data, EventOut => event_out(13),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 13, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(13), ClearSR => clear_sr,
            CfgWr => cfg_wr(13), CfgByte => cfg_byte, MemCfg => mem_cfg(13), CmdStart => cu_start(13),
            CmdStop => cu_stop(13), CmdReset => cu_reset(13), CmdUncond => cu_uncond(13),
            RunStat => run_stat(55 downto 52), MemStat => mem_stat(13), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(13), Kind => cu_kind(13), Len => cu_len(13),
            Rd => cu_rd(13), Data => cu_data(13), Done => cu_done(13)
         );
   end generate g_w13;

   g_w14 : if c_CU_PRESENCE(14) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(14) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(14) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(14) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(14) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_14
         port map (
            Clk => cu_Clk(14), Trig => cu14_Trig, Data => cu14_Data, EventOut => event_out(14),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 14, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(14), ClearSR => clear_sr,
            CfgWr => cfg_wr(14), CfgByte => cfg_byte, MemCfg => mem_cfg(14), CmdStart => cu_start(14),
            CmdStop => cu_stop(14), CmdReset => cu_reset(14), CmdUncond => cu_uncond(14),
            RunStat => run_stat(59 downto 56), MemStat => mem_stat(14), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(14), Kind => cu_kind(14), Len => cu_len(14),
            Rd => cu_rd(14), Data => cu_data(14), Done => cu_done(14)
         );
   end generate g_w14;

   g_w15 : if c_CU_PRESENCE(15) = '1' generate
      signal cfg_data, cfg_shift, cfg_load, arm, uncond, stop, reset, oflw : std_logic;
      signal state_code : std_logic_vector(2 downto 0);
      signal rd_addr    : std_logic_vector(c_MEM_ADDR_WIDTH(15) - 1 downto 0);
      signal rd_row     : std_logic_vector(SampleWidth(15) - 1 downto 0);
      signal rd_pos     : std_logic_vector(c_MEM_ADDR_WIDTH(15) downto 0);
      signal ptr_rd     : std_logic;
      signal ptr_data   : std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(15) / 16) + 11 downto 0);
      signal ptr_empty  : std_logic;
   begin
      u_fe : vdr_frontend_15
         port map (
            Clk => cu_Clk(15), Trig => cu15_Trig, Data => cu15_Data, EventOut => event_out(15),
            ExtIn => event_out, StateCode => state_code, CoreClk => core_clk, CoreRst => core_rst,
            CfgData => cfg_data, CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm,
            Uncond => uncond, Stop => stop, Reset => reset, Armed => open, Triggered => open,
            Done => open, Oflw => oflw, MemRdAddr => rd_addr, MemRdData => rd_row,
            MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data, PtrEmpty => ptr_empty
         );

      u_cs : entity work.vdr_mem_out_mux
         generic map (g_CU => 15, g_WORD => c_GT_TX_DATA_WIDTH, g_METER_WINDOW => c_WINDOW)
         port map (
            Clk => core_clk, Rst => core_rst, CapClk => cu_Clk(15), ClearSR => clear_sr,
            CfgWr => cfg_wr(15), CfgByte => cfg_byte, MemCfg => mem_cfg(15), CmdStart => cu_start(15),
            CmdStop => cu_stop(15), CmdReset => cu_reset(15), CmdUncond => cu_uncond(15),
            RunStat => run_stat(63 downto 60), MemStat => mem_stat(15), CfgData => cfg_data,
            CfgShift => cfg_shift, CfgLoad => cfg_load, Arm => arm, Uncond => uncond, Stop => stop,
            Reset => reset, Oflw => oflw, StateCode => state_code, MemRdAddr => rd_addr,
            MemRdData => rd_row, MemRdPos => rd_pos, PtrRdEn => ptr_rd, PtrRdData => ptr_data,
            PtrEmpty => ptr_empty, Req => cu_req(15), Kind => cu_kind(15), Len => cu_len(15),
            Rd => cu_rd(15), Data => cu_data(15), Done => cu_done(15)
         );
   end generate g_w15;

end architecture rtl;
