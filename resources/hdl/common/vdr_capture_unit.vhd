-- One capture unit, between the core's clock domain and the sampling clock domain of the probed
-- design. The frontend gives it the trigger bits of the selected data group (after the input pipes)
-- and holds its local memory and pointer FIFO; the unit decides which samples are stored where.
--
-- Core clock domain:
--   - configuration chain: CfgShift shifts CfgData in, least significant bit first: the unit's
--     configuration stream (8 * g_CFG_BYTES bits), then its memory-controller image (D + A + W + 2
--     bits, see vdr_mem_ctrl); CfgLoad makes the shifted chain the unit's configuration. Load only
--     while the unit is idle: the sampling side reads the held configuration as it is;
--   - run commands (each acts once on its rising edge, however long it stays set): Arm starts a
--     capture (unconditionally when Uncond is set with it), Stop ends it, Reset returns the unit to
--     idle; CoreRst acts as Reset while set;
--   - status (synchronised): Armed (a capture runs), Triggered (the current segment's trigger was
--     seen), Done (the capture ended), Oflw (rows were lost for want of memory);
--   - RdPos: the rows the memory reader has taken, Gray coded (see vdr_mem_read).
-- The start reaches the memory control g_START_DELAY sampling clocks after the Arm crossed over:
-- the frontend sets it to its number of input pipes, so that a unit with pipes stores from the same
-- sample on as a unit without that was armed on the same clock edge.
-- Sampling clock domain: trigger unit 0 and, with storage qualification, trigger unit 1 whose logic
-- decides which samples are stored; the memory control; EventOut (the unit's trigger, for the other
-- units: from the trigger sample's clock edge until the segment ends, whether the trigger unit or
-- Uncond gave it); StateCode (memory-control state 0-4). The other units' events come in on ExtIn,
-- each in its own unit's clock: bit n of the ExtSync field takes unit n's event as it is (a unit
-- on this unit's clock), otherwise it passes a two-stage synchroniser first. So a unit on the same
-- clock that triggers on sample s reaches the trigger logic beside sample s + 1 with ExtSync set,
-- beside sample s + 3 without.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_capture_unit is
   generic (
      g_CU_NR          : natural  := 0;
      g_NB_GROUPS      : positive := 1;
      g_TRIG_WIDTH     : positive := 8;
      g_CFG_BYTES      : positive := 8;
      g_W_EVENT_CNT    : natural  := 0;
      g_EVENT_CNT_W    : natural  := 0;
      g_W_COMPARE      : natural  := 0;
      g_W_RANGE        : natural  := 0;
      g_W_VALID_EVENT  : natural  := 0;
      g_W_EVENT_SEQ    : natural  := 0;   -- the sequencer fields pass through the chain unused
      g_MAX_SEQ_LENGTH : natural  := 0;
      g_ADDR_WIDTH     : positive := 10;
      g_CAPTURES_WIDTH : positive := 4;
      g_RUN_LEN_WIDTH  : positive := 8;
      g_NR_OF_CU       : natural  := 1;
      g_PTR_WIDTH      : positive := 19;
      -- sampling clocks between the Arm crossing over and the start of the capture
      g_START_DELAY    : natural  := 0;
      -- Bit g * g_TRIG_WIDTH + b is 1 when trigger bit b of data group g is the first bit of a
      -- probe, so that the trigger units take each probe's condition as a term of its own. Bits
      -- beyond the vector read as 0 (the default makes the whole vector one condition).
      g_COND_START     : std_logic_vector := "0"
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
end entity vdr_capture_unit;

architecture rtl of vdr_capture_unit is

   constant G        : natural := g_NB_GROUPS;
   constant TW       : natural := g_TRIG_WIDTH;
   constant K        : natural := g_EVENT_CNT_W * boolean'pos(g_W_EVENT_CNT /= 0);
   constant QUALIFY  : boolean := g_W_VALID_EVENT /= 0;
   constant COMPARE  : boolean := g_W_COMPARE /= 0 or g_W_RANGE /= 0;
   constant T        : natural := 1 + boolean'pos(QUALIFY);
   constant CB       : natural := 8 * g_CFG_BYTES;
   constant D        : natural := g_RUN_LEN_WIDTH;
   constant A        : natural := g_RUN_LEN_WIDTH + g_ADDR_WIDTH - 2;
   constant W        : natural := g_CAPTURES_WIDTH;
   constant MB       : natural := D + A + W + 2;
   constant c_SEL_BITS : natural := f_cfg_offset(f_pattern, G, TW, K, T, g_NR_OF_CU, COMPARE, QUALIFY);
   constant c_MASK     : natural := f_cfg_offset(f_trigger_mask, G, TW, K, T, g_NR_OF_CU, COMPARE, QUALIFY);
   constant c_EXT_SYNC : natural := f_cfg_offset(f_ext_sync, G, TW, K, T, g_NR_OF_CU, COMPARE, QUALIFY);

   -- Core clock domain.
   signal chain      : std_logic_vector(CB + MB - 1 downto 0) := (others => '0');
   signal held       : std_logic_vector(CB + MB - 1 downto 0) := (others => '0');
   signal arm_t, stop_t, reset_t : std_logic := '0';
   signal arm_d, stop_d, reset_d : std_logic := '0';
   signal uncond_h   : std_logic := '0';
   signal armed_s, trig_s, done_s, oflw_s : std_logic_vector(1 downto 0) := (others => '0');

   -- Sampling clock domain.
   signal cfg        : std_logic_vector(CB - 1 downto 0);
   signal mem_cfg    : std_logic_vector(MB - 1 downto 0);
   signal arm_s, stop_s, reset_s : std_logic_vector(2 downto 0) := (others => '0');
   signal rst_s      : std_logic_vector(1 downto 0) := (others => '1');
   signal rd_s0, rd_s1 : std_logic_vector(g_ADDR_WIDTH downto 0) := (others => '0');
   signal rd_pos     : unsigned(g_ADDR_WIDTH downto 0);
   signal start, stop_p, reset_p : std_logic;
   -- the crossed-over start, then delayed by one sampling clock per stage
   signal start_line : std_logic_vector(g_START_DELAY downto 0);
   signal sel        : natural range 0 to 15 := 0;
   signal cond_start : std_logic_vector(TW - 1 downto 0);
   signal trig_prev  : std_logic_vector(TW - 1 downto 0) := (others => '0');
   signal ext_s0, ext_s1 : std_logic_vector(15 downto 0) := (others => '0');
   signal ext_in     : std_logic_vector(15 downto 0);
   signal arm_trig, triggerable, qualified, count_en, fire : std_logic;
   signal hit, fire_v : std_logic_vector(T - 1 downto 0);
   signal state_i    : std_logic_vector(2 downto 0);
   signal trig_i, done_i, oflw_i : std_logic;

   attribute ASYNC_REG : string;
   attribute ASYNC_REG of arm_s, stop_s, reset_s, rst_s, rd_s0, rd_s1, ext_s0, ext_s1 : signal is "TRUE";
   attribute ASYNC_REG of armed_s, trig_s, done_s, oflw_s : signal is "TRUE";

   function gray_to_bin(code : std_logic_vector) return unsigned is
      variable b : unsigned(code'length - 1 downto 0);
      variable x : std_logic_vector(code'length - 1 downto 0) := code;
   begin
      b(b'high) := x(x'high);
      for i in b'high - 1 downto 0 loop
         b(i) := b(i + 1) xor x(i);
      end loop;
      return b;
   end function gray_to_bin;

begin

   ---------------------------------------------------------------------------------------------
   -- Core clock domain
   ---------------------------------------------------------------------------------------------
   p_core : process (CoreClk)
   begin
      if rising_edge(CoreClk) then
         if CfgShift = '1' then
            chain <= CfgData & chain(chain'high downto 1);
         end if;
         if CfgLoad = '1' then
            held <= chain;
         end if;
         -- Each command's rising edge flips its toggle; Uncond is held from Arm on for the sampling
         -- side.
         arm_d   <= Arm;
         stop_d  <= Stop;
         reset_d <= Reset;
         if Arm = '1' and arm_d = '0' then
            arm_t    <= not arm_t;
            uncond_h <= Uncond;
         end if;
         if Stop = '1' and stop_d = '0' then
            stop_t <= not stop_t;
         end if;
         if Reset = '1' and reset_d = '0' then
            reset_t <= not reset_t;
         end if;
         armed_s <= armed_s(0) & (state_i(2) or state_i(1) or state_i(0));
         trig_s  <= trig_s(0) & trig_i;
         done_s  <= done_s(0) & done_i;
         oflw_s  <= oflw_s(0) & oflw_i;
      end if;
   end process p_core;

   Armed     <= armed_s(1);
   Triggered <= trig_s(1);
   Done      <= done_s(1);
   Oflw      <= oflw_s(1);

   ---------------------------------------------------------------------------------------------
   -- Sampling clock domain
   ---------------------------------------------------------------------------------------------
   cfg     <= held(CB - 1 downto 0);
   mem_cfg <= held(CB + MB - 1 downto CB);

   p_sync : process (Clk)
   begin
      if rising_edge(Clk) then
         arm_s   <= arm_s(1 downto 0) & arm_t;
         stop_s  <= stop_s(1 downto 0) & stop_t;
         reset_s <= reset_s(1 downto 0) & reset_t;
         rst_s   <= rst_s(0) & CoreRst;
         rd_s0   <= RdPos;
         rd_s1   <= rd_s0;
         ext_s0  <= ExtIn;
         ext_s1  <= ext_s0;
         trig_prev <= TrigIn;
      end if;
   end process p_sync;

   start_line(0) <= arm_s(2) xor arm_s(1);
   start         <= start_line(g_START_DELAY);

   g_start_stages : for i in 1 to g_START_DELAY generate
      p_stage : process (Clk)
      begin
         if rising_edge(Clk) then
            start_line(i) <= start_line(i - 1) and not reset_p;
         end if;
      end process p_stage;
   end generate g_start_stages;

   stop_p  <= stop_s(2) xor stop_s(1);
   reset_p <= (reset_s(2) xor reset_s(1)) or rst_s(1);
   rd_pos  <= gray_to_bin(rd_s1);

   g_sel : if c_SEL_BITS > 0 generate
      sel <= to_integer(unsigned(cfg(c_SEL_BITS - 1 downto 0))) when
             to_integer(unsigned(cfg(c_SEL_BITS - 1 downto 0))) < G else 0;
   end generate g_sel;
   GroupSel <= sel;

   -- The condition marks of the selected data group.
   p_cond : process (sel)
      constant c_COND : std_logic_vector(g_COND_START'length - 1 downto 0) := g_COND_START;
   begin
      for b in 0 to TW - 1 loop
         if sel * TW + b < c_COND'length then
            cond_start(b) <= c_COND(sel * TW + b);
         else
            cond_start(b) <= '0';
         end if;
      end loop;
   end process p_cond;

   -- The other units' events as the trigger units take them: synchronised unless ExtSync says the
   -- unit shares this unit's clock.
   g_ext_sync : if g_NR_OF_CU > 1 generate
      p_ext : process (ExtIn, ext_s1, cfg)
      begin
         ext_in <= ext_s1;
         for n in 0 to g_NR_OF_CU - 1 loop
            if cfg(c_EXT_SYNC + n) = '1' then
               ext_in(n) <= ExtIn(n);
            end if;
         end loop;
      end process p_ext;
   end generate g_ext_sync;
   g_no_ext : if g_NR_OF_CU <= 1 generate
      ext_in <= ext_s1;
   end generate g_no_ext;

   g_tu : for i in 0 to T - 1 generate
      signal valid_i, count_i : std_logic;
   begin
      valid_i <= triggerable when i = 0 else '1';
      count_i <= count_en when i = 0 else '1';
      i_tu : entity work.vdr_trig_unit
         generic map (
            g_INDEX => i, g_NR_OF_GROUPS => G, g_WIDTH => TW, g_COUNTER_WIDTH => K,
            g_NR_OF_TU => T, g_NR_OF_CU => g_NR_OF_CU, g_WITH_COMPARE => COMPARE,
            g_QUALIFY => QUALIFY, g_CFG_BITS => CB)
         port map (
            Clk => Clk, Arm => arm_trig, SampleValid => valid_i, CountEnable => count_i, Trig => TrigIn,
            TrigPrev => trig_prev, CondStart => cond_start, ExtIn => ext_in, Cfg => cfg, Hit => hit(i),
            Fire => fire_v(i), Event => open);
   end generate g_tu;

   -- Trigger unit 0 counts only while the memory control waits for the trigger; with the trigger
   -- mask only qualified samples count. Trigger unit 1's logic qualifies the samples to store.
   qualified <= hit(T - 1) when QUALIFY else '1';
   g_mask : if QUALIFY generate
      count_en <= qualified when cfg(c_MASK) = '1' else '1';
   end generate g_mask;
   g_no_mask : if not QUALIFY generate
      count_en <= '1';
   end generate g_no_mask;
   fire     <= fire_v(0);

   i_mem : entity work.vdr_mem_ctrl
      generic map (
         g_ADDR_WIDTH => g_ADDR_WIDTH, g_D_BITS => D, g_A_BITS => A, g_W_BITS => W,
         g_PTR_WIDTH => g_PTR_WIDTH)
      port map (
         Clk => Clk, Reset => reset_p, Start => start, Stop => stop_p, Uncond => uncond_h,
         MemCfg => mem_cfg, RowValid => qualified, Fire => fire, ArmTrig => arm_trig,
         Triggerable => triggerable, MemWr => Store, MemAddr => WrAddr, RdPos => rd_pos,
         PtrWr => PtrWr, PtrData => PtrData, PtrFull => PtrFull, StateCode => state_i,
         Triggered => trig_i, Event => EventOut, Done => done_i, Oflw => oflw_i);

   StateCode <= state_i;

end architecture rtl;
