-- Front end of capture unit <CaptureUnitNr>: registers the probed signals in their own clock
-- domain, selects the data group the capture unit works on, stores the qualified samples in the
-- unit's local memory and queues in the pointer FIFO how far the core may read them (vdr_mem_ctrl
-- gives the entries' meaning). The core reads both from its own clock domain and tells the unit,
-- on MemRdPos, how many rows it has taken.

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_cfg_pkg.all;
use work.vdr_pkg.all;

entity vdr_frontend_<CaptureUnitNr> is
   port (
      -- probed design, sampling clock domain
      Clk          : in  std_logic;
      Trig         : in  a_trig_<CaptureUnitNr>;
      Data         : in  a_data_<CaptureUnitNr>;
      EventOut     : out std_logic;
      -- the other units' events, each in its own unit's clock domain
      ExtIn        : in  std_logic_vector(15 downto 0);
      -- memory-control state 0-4, sampling clock domain
      StateCode    : out std_logic_vector(2 downto 0);
      -- core clock domain
      CoreClk      : in  std_logic;
      CoreRst      : in  std_logic;
      CfgData      : in  std_logic;
      CfgShift     : in  std_logic;
      CfgLoad      : in  std_logic;
      Arm          : in  std_logic;
      Uncond       : in  std_logic;
      Stop         : in  std_logic;
      Reset        : in  std_logic;
      Armed        : out std_logic;
      Triggered    : out std_logic;
      Done         : out std_logic;
      Oflw         : out std_logic;
      MemRdAddr    : in  std_logic_vector(c_MEM_ADDR_WIDTH(<CaptureUnitNr>) - 1 downto 0);
      MemRdData    : out std_logic_vector(SampleWidth(<CaptureUnitNr>) - 1 downto 0);
      MemRdPos     : in  std_logic_vector(c_MEM_ADDR_WIDTH(<CaptureUnitNr>) downto 0);
      PtrRdEn      : in  std_logic;
      PtrRdData    : out std_logic_vector(f_nr_of_bits(<PointerFifoDepth>) + 11 downto 0);
      PtrEmpty     : out std_logic
   );
end entity vdr_frontend_<CaptureUnitNr>;

architecture rtl of vdr_frontend_<CaptureUnitNr> is

   constant c_CU          : natural := <CaptureUnitNr>;
   constant c_GROUPS      : natural := c_NR_OF_DATA_SETS(c_CU);
   constant c_TRIG_WIDTH  : natural := c_TRIG_PORT_WIDTH(c_CU);
   constant c_DATA_WIDTH  : natural := c_W_DATA_PORT(c_CU) * c_DATA_PORT_WIDTH(c_CU);
   constant c_SAMPLE      : natural := SampleWidth(c_CU);
   constant c_ADDR_WIDTH  : natural := c_MEM_ADDR_WIDTH(c_CU);
   constant c_PIPES       : natural := c_NR_OF_INPUT_PIPES(c_CU);
   -- A pointer entry is as wide as the pointer FIFO core the memory generation creates.
   constant c_PTR_WIDTH   : natural := f_nr_of_bits(<PointerFifoDepth>) + 12;
   -- The first bit of every probe in each data group's trigger vector, bit g * c_TRIG_WIDTH + b for
   -- bit b of group g: the trigger units tell the probes' conditions apart by it.
   constant c_COND_START  : std_logic_vector :=
<TriggerConditionStarts>;
   -- The local memory is built of the capture-memory core the memory generation creates for this
   -- depth, one transceiver word wide: one block in depth, and as many of them side by side as a
   -- sample has words (bit 0 of the sample in bit 0 of the first).
   constant c_MEM_WIDTH   : natural := c_GT_TX_DATA_WIDTH;
   constant c_MEM_BLOCKS  : natural := 1;
   constant c_MEM_UNITS   : natural := (c_SAMPLE + c_MEM_WIDTH - 1) / c_MEM_WIDTH;

   component vdr_capture_unit is
      generic (
         g_CU_NR          : natural;
         g_NB_GROUPS      : natural;
         g_TRIG_WIDTH     : natural;
         g_CFG_BYTES      : natural;
         g_W_EVENT_CNT    : natural;
         g_EVENT_CNT_W    : natural;
         g_W_COMPARE      : natural;
         g_W_RANGE        : natural;
         g_W_VALID_EVENT  : natural;
         g_W_EVENT_SEQ    : natural;
         g_MAX_SEQ_LENGTH : natural;
         g_ADDR_WIDTH     : natural;
         g_CAPTURES_WIDTH : natural;
         g_RUN_LEN_WIDTH  : natural;
         g_NR_OF_CU       : natural;
         g_PTR_WIDTH      : natural;
         g_START_DELAY    : natural;
         g_COND_START     : std_logic_vector
      );
      port (
         Clk        : in  std_logic;
         TrigIn     : in  std_logic_vector(g_TRIG_WIDTH - 1 downto 0);
         GroupSel   : out natural range 0 to 15;
         Store      : out std_logic;
         WrAddr     : out std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         PtrWr      : out std_logic;
         PtrData    : out std_logic_vector(g_PTR_WIDTH - 1 downto 0);
         PtrFull    : in  std_logic;
         ExtIn      : in  std_logic_vector(15 downto 0);
         EventOut   : out std_logic;
         StateCode  : out std_logic_vector(2 downto 0);
         CoreClk    : in  std_logic;
         CoreRst    : in  std_logic;
         CfgData    : in  std_logic;
         CfgShift   : in  std_logic;
         CfgLoad    : in  std_logic;
         Arm        : in  std_logic;
         Uncond     : in  std_logic;
         Stop       : in  std_logic;
         Reset      : in  std_logic;
         RdPos      : in  std_logic_vector(g_ADDR_WIDTH downto 0);
         Armed      : out std_logic;
         Triggered  : out std_logic;
         Done       : out std_logic;
         Oflw       : out std_logic
      );
   end component vdr_capture_unit;

   component vdr_mem_cu_<LocalMemoryDepth>_wrapper is
      generic (
         g_DATA_WIDTH : positive;
         g_ADDR_WIDTH : positive
      );
      port (
         WrClk  : in  std_logic;
         WrEn   : in  std_logic;
         WrAddr : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         WrData : in  std_logic_vector(g_DATA_WIDTH - 1 downto 0);
         RdClk  : in  std_logic;
         RdAddr : in  std_logic_vector(g_ADDR_WIDTH - 1 downto 0);
         RdData : out std_logic_vector(g_DATA_WIDTH - 1 downto 0)
      );
   end component vdr_mem_cu_<LocalMemoryDepth>_wrapper;

   component vdr_pointer_fifo_<PointerFifoDepth>_wrapper is
      generic (
         g_WIDTH : positive
      );
      port (
         WrClk  : in  std_logic;
         WrEn   : in  std_logic;
         WrData : in  std_logic_vector(g_WIDTH - 1 downto 0);
         Full   : out std_logic;
         RdClk  : in  std_logic;
         RdEn   : in  std_logic;
         RdData : out std_logic_vector(g_WIDTH - 1 downto 0);
         Empty  : out std_logic
      );
   end component vdr_pointer_fifo_<PointerFifoDepth>_wrapper;

   type t_trig_pipe is array (0 to c_PIPES) of a_trig_<CaptureUnitNr>;
   type t_data_pipe is array (0 to c_PIPES) of a_data_<CaptureUnitNr>;

   signal trig_pipe : t_trig_pipe;
   signal data_pipe : t_data_pipe;
   signal group_sel : natural range 0 to 15;
   signal trig_sel  : std_logic_vector(c_TRIG_WIDTH - 1 downto 0);
   signal sample    : std_logic_vector(c_SAMPLE - 1 downto 0);
   signal mem_wr    : std_logic_vector(c_MEM_UNITS * c_MEM_WIDTH - 1 downto 0);
   signal mem_rd    : std_logic_vector(c_MEM_UNITS * c_MEM_WIDTH - 1 downto 0);
   signal store     : std_logic;
   signal wr_addr   : std_logic_vector(c_ADDR_WIDTH - 1 downto 0);
   signal ptr_wr    : std_logic;
   signal ptr_data  : std_logic_vector(c_PTR_WIDTH - 1 downto 0);
   signal ptr_full  : std_logic;
   signal ptr_wr_en : std_logic;

begin

   -- Input pipeline in the sampling clock domain; stage 0 is the probed signals themselves.
   trig_pipe(0) <= Trig;
   data_pipe(0) <= Data;

   g_pipe : for s in 1 to c_PIPES generate
      p_stage : process (Clk)
      begin
         if rising_edge(Clk) then
            trig_pipe(s) <= trig_pipe(s - 1);
            data_pipe(s) <= data_pipe(s - 1);
         end if;
      end process p_stage;
   end generate g_pipe;

   -- The data group the capture unit was configured for.
   p_select : process (trig_pipe, group_sel)
   begin
      trig_sel <= (others => '0');
      for g in 0 to c_GROUPS - 1 loop
         if group_sel = g then
            trig_sel <= trig_pipe(c_PIPES)(g);
         end if;
      end loop;
   end process p_select;

   g_with_data : if c_DATA_WIDTH > 0 generate
      p_sample : process (trig_pipe, data_pipe, group_sel)
      begin
         sample <= (others => '0');
         for g in 0 to c_GROUPS - 1 loop
            if group_sel = g then
               sample <= data_pipe(c_PIPES)(g) & trig_pipe(c_PIPES)(g);
            end if;
         end loop;
      end process p_sample;
   end generate g_with_data;

   g_trigger_only : if c_DATA_WIDTH = 0 generate
      sample <= trig_sel;
   end generate g_trigger_only;

   u_cu : vdr_capture_unit
      generic map (
         g_CU_NR          => c_CU,
         g_NB_GROUPS      => c_GROUPS,
         g_TRIG_WIDTH     => c_TRIG_WIDTH,
         g_CFG_BYTES      => c_CU_CFG_BYTES(c_CU),
         g_W_EVENT_CNT    => c_W_EVENT_CNT(c_CU),
         g_EVENT_CNT_W    => c_EVENT_CNT_WIDTH(c_CU),
         g_W_COMPARE      => c_W_COMPARE(c_CU),
         g_W_RANGE        => c_W_RANGE(c_CU),
         g_W_VALID_EVENT  => c_W_VALID_EVENT(c_CU),
         g_W_EVENT_SEQ    => c_W_EVENT_SEQ(c_CU),
         g_MAX_SEQ_LENGTH => c_MAX_SEQ_LENGTH(c_CU),
         g_ADDR_WIDTH     => c_ADDR_WIDTH,
         g_CAPTURES_WIDTH => c_CAPTURES_WIDTH(c_CU),
         g_RUN_LEN_WIDTH  => c_RUN_LENGTH_WIDTH(c_CU),
         g_NR_OF_CU       => c_CU_CNT,
         g_PTR_WIDTH      => c_PTR_WIDTH,
         -- the unit starts as many clocks later as the pipes delay its inputs, so that its
         -- first row is the sample other units armed on the same edge store first
         g_START_DELAY    => c_PIPES,
         g_COND_START     => c_COND_START
      )
      port map (
         Clk        => Clk,
         TrigIn     => trig_sel,
         GroupSel   => group_sel,
         Store      => store,
         WrAddr     => wr_addr,
         PtrWr      => ptr_wr,
         PtrData    => ptr_data,
         PtrFull    => ptr_full,
         ExtIn      => ExtIn,
         EventOut   => EventOut,
         StateCode  => StateCode,
         CoreClk    => CoreClk,
         CoreRst    => CoreRst,
         CfgData    => CfgData,
         CfgShift   => CfgShift,
         CfgLoad    => CfgLoad,
         Arm        => Arm,
         Uncond     => Uncond,
         Stop       => Stop,
         Reset      => Reset,
         RdPos      => MemRdPos,
         Armed      => Armed,
         Triggered  => Triggered,
         Done       => Done,
         Oflw       => Oflw
      );

   mem_wr(c_SAMPLE - 1 downto 0) <= sample;
   g_pad : if c_MEM_UNITS * c_MEM_WIDTH > c_SAMPLE generate
      mem_wr(mem_wr'high downto c_SAMPLE) <= (others => '0');
   end generate g_pad;
   MemRdData <= mem_rd(c_SAMPLE - 1 downto 0);

   g_mblk : for b in 0 to c_MEM_BLOCKS - 1 generate
      g_mu : for m in 0 to c_MEM_UNITS - 1 generate
         u_mem : vdr_mem_cu_<LocalMemoryDepth>_wrapper
            generic map (
               g_DATA_WIDTH => c_MEM_WIDTH,
               g_ADDR_WIDTH => c_ADDR_WIDTH
            )
            port map (
               WrClk  => Clk,
               WrEn   => store,
               WrAddr => wr_addr,
               WrData => mem_wr((m + 1) * c_MEM_WIDTH - 1 downto m * c_MEM_WIDTH),
               RdClk  => CoreClk,
               RdAddr => MemRdAddr,
               RdData => mem_rd((m + 1) * c_MEM_WIDTH - 1 downto m * c_MEM_WIDTH)
            );
      end generate g_mu;
   end generate g_mblk;

   -- The unit queues an entry only while the FIFO has room.
   ptr_wr_en <= ptr_wr and not ptr_full;

   u_ptr_fifo : vdr_pointer_fifo_<PointerFifoDepth>_wrapper
      generic map (
         g_WIDTH => c_PTR_WIDTH
      )
      port map (
         WrClk  => Clk,
         WrEn   => ptr_wr_en,
         WrData => ptr_data,
         Full   => ptr_full,
         RdClk  => CoreClk,
         RdEn   => PtrRdEn,
         RdData => PtrRdData,
         Empty  => PtrEmpty
      );

end architecture rtl;
