-- One trigger unit of a capture unit: its fields are sliced from the unit's configuration
-- register, its logic is evaluated on every sample, and its event fires on the (Count+1)th sample
-- at which the logic holds after Arm.
--
-- Per trigger bit: a symbol (0, 1, 2 rising, 3 falling, 4 either edge, 5 no change, 6/7 don't care),
-- a part (LogicMode: 0 AND, 1 OR) and an operator (LogicOperator: 0 "==", 1 "!=", 2 comparison).
-- CondStart marks the first bit of every probe of the selected data group: the bits from one mark
-- to the next are one condition. Each condition gives its part one term: its "==" bits all
-- matching, or its "!=" bits with at least one not matching. The comparator (RangeMode sends it to
-- the OR part) and the events of other capture units (ExtEnable, ExtMode, ExtPolarity) are terms
-- of their own. A part without terms gives 1 (AND) or 0 (OR). LogicPolarity inverts the OR
-- (bit 0) and AND (bit 1) inputs; FinalMode bit 0 joins them with OR (1) or AND (0) and bit 1
-- inverts the result.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;

entity vdr_trig_unit is
   generic (
      g_INDEX         : natural := 0;   -- 0 trigger, 1 qualification
      g_NR_OF_GROUPS  : positive := 1;
      g_WIDTH         : positive := 8;  -- trigger vector bits
      g_COUNTER_WIDTH : natural := 0;
      g_NR_OF_TU      : positive := 1;
      g_NR_OF_CU      : natural := 1;
      g_WITH_COMPARE  : boolean := false;
      g_QUALIFY       : boolean := false;
      g_CFG_BITS      : positive := 8
   );
   port (
      Clk         : in  std_logic;
      Arm         : in  std_logic;   -- clears the counter and the event
      SampleValid : in  std_logic;
      CountEnable : in  std_logic;   -- the sample may be counted (TriggerMask)
      Trig        : in  std_logic_vector(g_WIDTH - 1 downto 0);
      TrigPrev    : in  std_logic_vector(g_WIDTH - 1 downto 0);
      -- 1 on the first bit of each condition; bit 0 always starts one (all 0: the whole vector
      -- is one condition)
      CondStart   : in  std_logic_vector(g_WIDTH - 1 downto 0) := (others => '0');
      ExtIn       : in  std_logic_vector(15 downto 0);
      Cfg         : in  std_logic_vector(g_CFG_BITS - 1 downto 0);
      Hit         : out std_logic;   -- the logic holds on this sample
      Fire        : out std_logic;   -- this sample is the event's sample
      Event       : out std_logic    -- sticky from the clock after Fire until Arm
   );
end entity vdr_trig_unit;

architecture rtl of vdr_trig_unit is

   constant G : natural := g_NR_OF_GROUPS;
   constant W : natural := g_WIDTH;
   constant K : natural := g_COUNTER_WIDTH;
   constant T : natural := g_NR_OF_TU;
   constant U : natural := g_NR_OF_CU;

   function off(f : t_cfg_field) return natural is
   begin
      return f_cfg_offset(f, G, W, K, T, U, g_WITH_COMPARE, g_QUALIFY);
   end function off;

   constant c_PAT  : natural := off(f_pattern) + 3 * W * g_INDEX;
   constant c_LM   : natural := off(f_logic_mode) + W * g_INDEX;
   constant c_LO   : natural := off(f_logic_op) + 2 * W * g_INDEX;
   constant c_POL  : natural := off(f_polarity) + 2 * g_INDEX;
   constant c_RM   : natural := off(f_range_mode) + g_INDEX;
   constant c_RO   : natural := off(f_range_op) + 3 * g_INDEX;
   constant c_CNT  : natural := off(f_count) + K * g_INDEX;
   constant c_EXE  : natural := off(f_ext_enable) + U * g_INDEX;
   constant c_EXM  : natural := off(f_ext_mode) + U * g_INDEX;
   constant c_EXP  : natural := off(f_ext_polarity) + U * g_INDEX;
   constant c_FM   : natural := off(f_final_mode) + 2 * g_INDEX;

   signal cmp_mask, cmp_a, cmp_b : std_logic_vector(W - 1 downto 0);
   signal cmp_op                 : std_logic_vector(2 downto 0);
   signal cmp_active, cmp_result : std_logic;
   signal hit_i                  : std_logic;
   signal fire_i                 : std_logic;
   signal event_i                : std_logic := '0';
   signal counter                : unsigned(K downto 0) := (others => '0');

   function match(s : std_logic_vector(2 downto 0); x, y : std_logic) return boolean is
   begin
      case s is
         when "000"  => return x = '0';
         when "001"  => return x = '1';
         when "010"  => return x = '1' and y = '0';
         when "011"  => return x = '0' and y = '1';
         when "100"  => return x /= y;
         when "101"  => return x = y;
         when others => return true;
      end case;
   end function match;

begin

   g_cmp_fields : process (Cfg)
   begin
      for b in 0 to W - 1 loop
         if Cfg(c_LO + 2 * b + 1 downto c_LO + 2 * b) = "10" then
            cmp_mask(b) <= '1';
         else
            cmp_mask(b) <= '0';
         end if;
         cmp_a(b) <= Cfg(c_PAT + 3 * b + 1);
         cmp_b(b) <= Cfg(c_PAT + 3 * b + 2);
      end loop;
      if g_WITH_COMPARE then
         cmp_op <= Cfg(c_RO + 2 downto c_RO);
      else
         cmp_op <= "000";
      end if;
   end process g_cmp_fields;

   i_cmp : entity work.vdr_comparator
      generic map (g_WIDTH => W)
      port map (X => Trig, Mask => cmp_mask, A => cmp_a, B => cmp_b, Op => cmp_op,
                Active => cmp_active, Result => cmp_result);

   p_logic : process (Cfg, Trig, TrigPrev, CondStart, ExtIn, cmp_active, cmp_result)
      variable s                          : std_logic_vector(2 downto 0);
      variable op                         : std_logic_vector(1 downto 0);
      variable m                          : boolean;
      -- the terms of the condition being walked
      variable eq_and, eq_or, eq_or_used  : boolean;
      variable ne_and, ne_or              : boolean;
      variable ne_and_used, ne_or_used    : boolean;
      variable and_in, or_in, r           : boolean;
      variable ext                        : boolean;
   begin
      and_in := true;  or_in := false;
      eq_and := true;  eq_or := true;  eq_or_used := false;
      ne_and := false; ne_or := false; ne_and_used := false; ne_or_used := false;
      for b in 0 to W loop
         -- A condition ends before the next one's first bit and at the end of the vector.
         if b = W or (b > 0 and CondStart(b mod W) = '1') then
            and_in := and_in and eq_and and (ne_and or not ne_and_used);
            or_in  := or_in or (eq_or_used and eq_or) or (ne_or_used and ne_or);
            eq_and := true;  eq_or := true;  eq_or_used := false;
            ne_and := false; ne_or := false; ne_and_used := false; ne_or_used := false;
         end if;
         if b < W then
            s  := Cfg(c_PAT + 3 * b + 2 downto c_PAT + 3 * b);
            op := Cfg(c_LO + 2 * b + 1 downto c_LO + 2 * b);
            if op /= "10" and s(2 downto 1) /= "11" then
               m := match(s, Trig(b), TrigPrev(b));
               if op = "01" then
                  if Cfg(c_LM + b) = '1' then
                     ne_or_used := true;  ne_or := ne_or or not m;
                  else
                     ne_and_used := true; ne_and := ne_and or not m;
                  end if;
               else
                  if Cfg(c_LM + b) = '1' then
                     eq_or_used := true;  eq_or := eq_or and m;
                  else
                     eq_and := eq_and and m;
                  end if;
               end if;
            end if;
         end if;
      end loop;
      if g_WITH_COMPARE and cmp_active = '1' then
         if Cfg(c_RM) = '1' then
            or_in := or_in or cmp_result = '1';
         else
            and_in := and_in and cmp_result = '1';
         end if;
      end if;
      if U > 1 then
         for n in 0 to U - 1 loop
            if Cfg(c_EXE + n) = '1' then
               ext := (ExtIn(n) xor Cfg(c_EXP + n)) = '1';
               if Cfg(c_EXM + n) = '1' then
                  or_in := or_in or ext;
               else
                  and_in := and_in and ext;
               end if;
            end if;
         end loop;
      end if;
      if Cfg(c_POL + 1) = '1' then and_in := not and_in; end if;
      if Cfg(c_POL) = '1' then or_in := not or_in; end if;
      if Cfg(c_FM) = '1' then
         r := and_in or or_in;
      else
         r := and_in and or_in;
      end if;
      if Cfg(c_FM + 1) = '1' then r := not r; end if;
      if r then hit_i <= '1'; else hit_i <= '0'; end if;
   end process p_logic;

   g_count : if K > 0 generate
      fire_i <= '1' when SampleValid = '1' and CountEnable = '1' and hit_i = '1' and event_i = '0'
                         and counter(K - 1 downto 0) = unsigned(Cfg(c_CNT + K - 1 downto c_CNT))
                else '0';
   end generate g_count;
   g_no_count : if K = 0 generate
      fire_i <= SampleValid and CountEnable and hit_i and not event_i;
   end generate g_no_count;

   p_event : process (Clk)
   begin
      if rising_edge(Clk) then
         if Arm = '1' then
            counter <= (others => '0');
            event_i <= '0';
         elsif fire_i = '1' then
            event_i <= '1';
         elsif SampleValid = '1' and CountEnable = '1' and hit_i = '1' and event_i = '0' then
            counter <= counter + 1;
         end if;
      end if;
   end process p_event;

   Hit   <= hit_i;
   Fire  <= fire_i;
   Event <= event_i;

end architecture rtl;
