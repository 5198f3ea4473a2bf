-- One capture unit: input pipes, the selected data group's row (Data & Trig, bit 0 = Trig(0)),
-- trigger unit 0 and, with storage qualification, trigger unit 1 whose logic decides which samples
-- are stored, and the memory control. The configuration register's fields are sliced with the
-- widths of the configuration package (vdr_pkg.f_cfg_offset).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_capture_unit is
   generic (
      g_NR_OF_GROUPS  : positive := 1;
      g_TRIG_WIDTH    : positive := 8;
      g_DATA_WIDTH    : natural  := 0;    -- data-only bits per group
      g_INPUT_PIPES   : natural  := 0;
      g_COUNTER_WIDTH : natural  := 0;
      g_WITH_COMPARE  : boolean  := false;
      g_QUALIFY       : boolean  := false;
      g_NR_OF_CU      : natural  := 1;
      g_CFG_BITS      : positive := 8;
      g_FIFO_DEPTH    : positive := 1024;
      g_D_BITS        : positive := 8;
      g_A_BITS        : positive := 16;
      g_W_BITS        : positive := 4
   );
   port (
      Clk           : in  std_logic;
      Trig          : in  std_logic_vector(g_NR_OF_GROUPS * g_TRIG_WIDTH - 1 downto 0);
      Data          : in  std_logic_vector(g_NR_OF_GROUPS * g_DATA_WIDTH - 1 downto 0);
      Cfg           : in  std_logic_vector(g_CFG_BITS - 1 downto 0);
      MemCfg        : in  std_logic_vector(g_D_BITS + g_A_BITS + g_W_BITS + 1 downto 0);
      Reset         : in  std_logic;
      Start         : in  std_logic;
      Stop          : in  std_logic;
      Uncond        : in  std_logic;
      ExtIn         : in  std_logic_vector(15 downto 0);
      EventOut      : out std_logic;
      OutReady      : in  std_logic;
      OutValid      : out std_logic;
      OutRow        : out std_logic_vector(g_TRIG_WIDTH + g_DATA_WIDTH - 1 downto 0);
      OutSegEnd     : out std_logic;
      OutCaptureEnd : out std_logic;
      OutCount      : out unsigned(31 downto 0);
      Oflw          : out std_logic;
      Status        : out std_logic_vector(f_nr_of_bits(g_FIFO_DEPTH - 1) + g_D_BITS + g_W_BITS + 4 downto 0)
   );
end entity vdr_capture_unit;

architecture rtl of vdr_capture_unit is

   constant G   : natural := g_NR_OF_GROUPS;
   constant TW  : natural := g_TRIG_WIDTH;
   constant DW  : natural := g_DATA_WIDTH;
   constant T   : natural := 1 + boolean'pos(g_QUALIFY);
   constant c_SEL_BITS : natural := f_cfg_offset(f_pattern, G, TW, g_COUNTER_WIDTH, T, g_NR_OF_CU,
                                                 g_WITH_COMPARE, g_QUALIFY);
   constant c_MASK : natural := f_cfg_offset(f_trigger_mask, G, TW, g_COUNTER_WIDTH, T, g_NR_OF_CU,
                                             g_WITH_COMPARE, g_QUALIFY);

   type t_trig_pipe is array (0 to g_INPUT_PIPES) of std_logic_vector(Trig'range);
   type t_data_pipe is array (0 to g_INPUT_PIPES) of std_logic_vector(Data'range);
   signal trig_p : t_trig_pipe;
   signal data_p : t_data_pipe;

   signal sel       : natural range 0 to 2 ** c_SEL_BITS - 1 := 0;
   signal trig_g    : std_logic_vector(TW - 1 downto 0);
   signal trig_prev : std_logic_vector(TW - 1 downto 0) := (others => '0');
   signal row       : std_logic_vector(TW + DW - 1 downto 0);
   signal arm       : std_logic;
   signal triggerable, qualified, count_en, fire, event0 : std_logic;
   signal hit, fire_v, event_v : std_logic_vector(T - 1 downto 0);

begin

   trig_p(0) <= Trig;
   data_p(0) <= Data;
   g_pipes : for i in 1 to g_INPUT_PIPES generate
      process (Clk)
      begin
         if rising_edge(Clk) then
            trig_p(i) <= trig_p(i - 1);
            data_p(i) <= data_p(i - 1);
         end if;
      end process;
   end generate g_pipes;

   g_sel : if c_SEL_BITS > 0 generate
      sel <= to_integer(unsigned(Cfg(c_SEL_BITS - 1 downto 0))) when
             to_integer(unsigned(Cfg(c_SEL_BITS - 1 downto 0))) < G else 0;
   end generate g_sel;

   trig_g <= trig_p(g_INPUT_PIPES)((sel + 1) * TW - 1 downto sel * TW);
   g_row_data : if DW > 0 generate
      row <= data_p(g_INPUT_PIPES)((sel + 1) * DW - 1 downto sel * DW) & trig_g;
   end generate g_row_data;
   g_row_trig : if DW = 0 generate
      row <= trig_g;
   end generate g_row_trig;

   process (Clk)
   begin
      if rising_edge(Clk) then
         trig_prev <= trig_g;
      end if;
   end process;

   g_tu : for i in 0 to T - 1 generate
      signal valid_i, count_i : std_logic;
   begin
      valid_i <= triggerable when i = 0 else '1';
      count_i <= count_en when i = 0 else '1';
      i_tu : entity work.vdr_trig_unit
         generic map (
            g_INDEX => i, g_NR_OF_GROUPS => G, g_WIDTH => TW, g_COUNTER_WIDTH => g_COUNTER_WIDTH,
            g_NR_OF_TU => T, g_NR_OF_CU => g_NR_OF_CU, g_WITH_COMPARE => g_WITH_COMPARE,
            g_QUALIFY => g_QUALIFY, g_CFG_BITS => g_CFG_BITS)
         port map (
            Clk => Clk, Arm => arm, SampleValid => valid_i, CountEnable => count_i, Trig => trig_g,
            TrigPrev => trig_prev, ExtIn => ExtIn, Cfg => Cfg, Hit => hit(i),
            Fire => fire_v(i), Event => event_v(i));
   end generate g_tu;

   -- Trigger unit 0 counts only while the memory control waits for the trigger; with the trigger
   -- mask only qualified samples count. Trigger unit 1's logic qualifies the samples to store.
   qualified <= hit(T - 1) when g_QUALIFY else '1';
   g_mask : if g_QUALIFY generate
      count_en <= qualified when Cfg(c_MASK) = '1' else '1';
   end generate g_mask;
   g_no_mask : if not g_QUALIFY generate
      count_en <= '1';
   end generate g_no_mask;
   fire      <= fire_v(0);
   event0    <= event_v(0);

   EventOut <= event0;

   i_mem : entity work.vdr_mem_ctrl
      generic map (
         g_ROW_WIDTH => TW + DW, g_FIFO_DEPTH => g_FIFO_DEPTH, g_D_BITS => g_D_BITS,
         g_A_BITS => g_A_BITS, g_W_BITS => g_W_BITS)
      port map (
         Clk => Clk, Reset => Reset, Start => Start, Stop => Stop, Uncond => Uncond, MemCfg => MemCfg,
         RowValid => qualified, Row => row, Fire => fire, ArmTrig => arm, Triggerable => triggerable,
         OutReady => OutReady, OutValid => OutValid, OutRow => OutRow, OutSegEnd => OutSegEnd,
         OutCaptureEnd => OutCaptureEnd, OutCount => OutCount, Oflw => Oflw, Status => Status);

end architecture rtl;
