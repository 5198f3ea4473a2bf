-- Core-clock side of capture unit g_CU, between its frontend and the link: its configuration
-- register (16+u) and the loader that shifts it and the memory-controller image (32+u) into the
-- unit on Start before arming it, the run commands, the memory reader (rows and marks out of the
-- unit's memory), the frame buffer that offers them to the link, the clock meter behind SlowClk,
-- and the unit's run status (SlowClk, 0, Oflw, Uflw) and memory-controller status image.
--
-- Start (or Uncond) arms the unit a fixed c_ARM_DELAY core clocks later, the same for every unit
-- of the core: long enough for the longest configuration chain of all its units to be shifted in.
-- So the units that one LoadCtrl starts all arm on the same core clock, whatever the length of
-- their own chains.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

library work;
use work.vdr_pkg.all;
use work.vdr_cfg_pkg.all;

entity vdr_mem_out_mux is
   generic (
      g_CU           : natural range 0 to 15 := 0;
      g_WORD         : positive := 32;
      g_METER_WINDOW : positive := 100000
   );
   port (
      Clk         : in  std_logic;
      Rst         : in  std_logic;
      CapClk      : in  std_logic;
      -- registers
      ClearSR     : in  std_logic;
      CfgWr       : in  std_logic;
      CfgByte     : in  std_logic_vector(7 downto 0);
      MemCfg      : in  t_unit_image;
      CmdStart    : in  std_logic;
      CmdStop     : in  std_logic;
      CmdReset    : in  std_logic;
      CmdUncond   : in  std_logic;
      RunStat     : out std_logic_vector(3 downto 0);
      MemStat     : out t_unit_image;
      -- frontend
      CfgData     : out std_logic;
      CfgShift    : out std_logic;
      CfgLoad     : out std_logic;
      Arm         : out std_logic;
      Uncond      : out std_logic;
      Stop        : out std_logic;
      Reset       : out std_logic;
      Oflw        : in  std_logic;
      StateCode   : in  std_logic_vector(2 downto 0);
      MemRdAddr   : out std_logic_vector(c_MEM_ADDR_WIDTH(g_CU) - 1 downto 0);
      MemRdData   : in  std_logic_vector(SampleWidth(g_CU) - 1 downto 0);
      MemRdPos    : out std_logic_vector(c_MEM_ADDR_WIDTH(g_CU) downto 0);
      PtrRdEn     : out std_logic;
      PtrRdData   : in  std_logic_vector(f_nr_of_bits(2 ** c_MEM_ADDR_WIDTH(g_CU) / 16) + 11 downto 0);
      PtrEmpty    : in  std_logic;
      -- link
      Req         : out std_logic;
      Kind        : out t_frame_kind;
      Len         : out t_frame_len;
      Rd          : in  std_logic;
      Data        : out t_link_word;
      Done        : in  std_logic
   );
end entity vdr_mem_out_mux;

architecture rtl of vdr_mem_out_mux is

   function f_min2(a, b : natural) return natural is
   begin
      if a < b then
         return a;
      end if;
      return b;
   end function f_min2;

   function f_max1(a : natural) return positive is
   begin
      if a < 1 then
         return 1;
      end if;
      return a;
   end function f_max1;

   constant P       : natural  := c_MEM_ADDR_WIDTH(g_CU);
   constant D       : positive := c_RUN_LENGTH_WIDTH(g_CU);
   constant W       : positive := c_CAPTURES_WIDTH(g_CU);
   constant A       : positive := D + P - 2;
   constant R       : positive := SampleWidth(g_CU);
   constant S       : positive := (R + g_WORD - 1) / g_WORD;
   constant DEPTH   : positive := 2 ** P;
   constant BLOCK_ROWS : positive := DEPTH / 4;
   -- rows per frame: at most a block and at most 256 payload words
   constant ROWS    : positive := f_max1(f_min2(BLOCK_ROWS, 256 / S));
   constant PTR_W   : positive := f_nr_of_bits(DEPTH / 16) + 12;
   constant CFG_BYTES : positive := c_CU_CFG_BYTES(g_CU);

   -- Core clocks from Start to Arm: the longest chain of the core's units (configuration stream
   -- and memory-controller image) and the loader's own clocks, with a margin.
   function f_arm_delay return positive is
      variable longest, bits, d : natural := 0;
   begin
      for u in 0 to 15 loop
         if c_CU_PRESENCE(u) = '1' then
            d    := c_RUN_LENGTH_WIDTH(u);
            bits := 8 * c_CU_CFG_BYTES(u) + d + (d + c_MEM_ADDR_WIDTH(u) - 2) + c_CAPTURES_WIDTH(u) + 2;
            if bits > longest then
               longest := bits;
            end if;
         end if;
      end loop;
      return longest + 8;
   end function f_arm_delay;

   constant c_ARM_DELAY : positive := f_arm_delay;

   signal cfg_reg   : std_logic_vector(8 * CFG_BYTES - 1 downto 0);
   signal image     : std_logic_vector(D + A + W + 1 downto 0);
   signal seg_len   : std_logic_vector(D - 1 downto 0);
   signal segments  : std_logic_vector(W - 1 downto 0);
   signal stream    : std_logic;
   signal load      : std_logic := '0';
   signal busy      : std_logic;
   signal starting  : std_logic := '0';
   signal arm_wait  : natural range 0 to c_ARM_DELAY := 0;
   signal arm_i     : std_logic := '0';
   signal uncond_i  : std_logic := '0';
   signal stop_i    : std_logic := '0';
   signal reset_i   : std_logic := '0';
   signal rd_rst    : std_logic;

   signal row_ready : std_logic;
   signal row_valid : std_logic;
   signal row       : std_logic_vector(R - 1 downto 0);
   signal seg_end   : std_logic;
   signal cap_end   : std_logic;
   signal count     : unsigned(31 downto 0);
   signal seg_rows  : unsigned(31 downto 0);
   signal segs      : unsigned(15 downto 0);
   signal cap_sent  : std_logic;
   signal uflw      : std_logic;
   signal slow      : std_logic;
   signal oflw_s    : std_logic_vector(0 downto 0);
   signal state_s   : std_logic_vector(2 downto 0);
   signal oflw_hold : std_logic := '0';
   -- the unit left idle in this capture (its state has crossed over since the Start)
   signal was_busy  : std_logic := '0';

begin

   u_cfg_reg : entity work.vdr_shift_reg
      generic map (g_NR_OF_BYTES => CFG_BYTES)
      port map (Clk => Clk, ClearSR => ClearSR, Wr => CfgWr, Data => CfgByte, Cfg => cfg_reg);

   u_split : entity work.vdr_shift_reg_split
      generic map (g_D => D, g_A => A, g_W => W)
      port map (MemCfg => MemCfg, Image => image, Length => seg_len, Position => open,
                Segments => segments, Stream => stream, Late => open);

   u_loader : entity work.vdr_shift_reg_rd
      generic map (g_CFG_BITS => 8 * CFG_BYTES, g_MEM_BITS => D + A + W + 2)
      port map (Clk => Clk, Rst => Rst, Load => load, Cfg => cfg_reg, MemCfg => image,
                CfgData => CfgData, CfgShift => CfgShift, CfgLoad => CfgLoad, Busy => busy);

   -- Start or Uncond: load the configuration, then arm c_ARM_DELAY clocks after the command (the
   -- loader is long done by then). Stop and Reset at once; each command is held for two clocks so
   -- the unit sees its rising edge.
   p_cmd : process (Clk)
   begin
      if rising_edge(Clk) then
         load    <= '0';
         arm_i   <= '0';
         stop_i  <= CmdStop;
         reset_i <= CmdReset or Rst;
         if Rst = '1' or CmdReset = '1' then
            starting <= '0';
         elsif CmdStart = '1' or CmdUncond = '1' then
            load     <= '1';
            starting <= '1';
            arm_wait <= c_ARM_DELAY;
            uncond_i <= CmdUncond;
         elsif starting = '1' then
            if arm_wait /= 0 then
               arm_wait <= arm_wait - 1;
            elsif load = '0' and busy = '0' then
               arm_i    <= '1';
               starting <= '0';
            end if;
         end if;
      end if;
   end process p_cmd;

   Arm    <= arm_i;
   Uncond <= uncond_i;
   Stop   <= stop_i;
   Reset  <= reset_i;
   rd_rst <= reset_i;

   u_rd : entity work.vdr_mem_read
      generic map (g_ADDR_WIDTH => P, g_ROW_WIDTH => R, g_PTR_WIDTH => PTR_W, g_RD_LATENCY => 2)
      port map (
         Clk => Clk, Rst => rd_rst, Start => arm_i, PtrEmpty => PtrEmpty, PtrRdEn => PtrRdEn,
         PtrData => PtrRdData, MemRdAddr => MemRdAddr, MemRdData => MemRdData, RdPos => MemRdPos,
         OutReady => row_ready, OutValid => row_valid, OutRow => row, OutSegEnd => seg_end,
         OutCaptureEnd => cap_end, OutCount => count
      );

   u_frames : entity work.vdr_mem_write
      generic map (g_WORD => g_WORD, g_ROW => R, g_ROWS => ROWS, g_RD_LATENCY => 2)
      port map (
         Clk => Clk, Rst => reset_i, Start => arm_i, RowReady => row_ready, RowValid => row_valid,
         Row => row, SegEnd => seg_end, CaptureEnd => cap_end, Count => count, Req => Req,
         Kind => Kind, Len => Len, Rd => Rd, Data => Data, Done => Done, RowsSent => open,
         SegRows => seg_rows, SegsEnded => segs, CapSent => cap_sent, Underflow => uflw
      );

   u_meter : entity work.freq_meter
      generic map (g_WINDOW => g_METER_WINDOW)
      port map (Clk => Clk, MeasClk => CapClk, Slow => slow);

   u_oflw_sync : entity work.cdc
      generic map (g_WIDTH => 1)
      port map (Clk => Clk, Din(0) => Oflw, Dout => oflw_s);

   u_state_sync : entity work.cdc
      generic map (g_WIDTH => 3)
      port map (Clk => Clk, Din => StateCode, Dout => state_s);

   -- Oflw stays set until the unit's Reset, also when the unit clears its own flag on a restart.
   p_oflw : process (Clk)
   begin
      if rising_edge(Clk) then
         if reset_i = '1' then
            oflw_hold <= '0';
         elsif oflw_s(0) = '1' then
            oflw_hold <= '1';
         end if;
      end if;
   end process p_oflw;

   RunStat <= uflw & oflw_hold & '0' & slow;

   p_busy : process (Clk)
   begin
      if rising_edge(Clk) then
         if reset_i = '1' or arm_i = '1' then
            was_busy <= '0';
         elsif state_s /= "000" then
            was_busy <= '1';
         end if;
      end if;
   end process p_busy;

   -- Status image: pointer (P), blocks (D), remaining segments (W), state (3), flag, done. Once
   -- the unit is idle again but the capture-end mark has not been sent, its last rows are still
   -- leaving: state 4, not 0.
   p_stat : process (Clk)
      variable img      : t_unit_image;
      variable pointer  : unsigned(31 downto 0);
      variable blocks   : unsigned(31 downto 0);
      variable remain   : unsigned(W - 1 downto 0);
      variable rounded  : unsigned(D + 6 downto 0);
   begin
      if rising_edge(Clk) then
         img := (others => '0');
         -- rows of a segment: D field + 2 (burst) or (D field + 1) blocks (stream)
         if stream = '1' then
            pointer := seg_rows mod BLOCK_ROWS;
            blocks  := seg_rows / BLOCK_ROWS;
         end if;
         -- the program reads the pointer alone when the segment, rounded up to 32 rows, fits
         rounded := (resize(unsigned(seg_len), D + 7) + 2 + 31) / 32;
         if stream = '1' then
            null;
         elsif rounded < DEPTH / 32 then
            pointer := seg_rows;
            blocks  := (others => '0');
         else
            pointer := seg_rows mod BLOCK_ROWS;
            blocks  := seg_rows / BLOCK_ROWS;
         end if;
         if resize(segs, 32) >= resize(unsigned(segments), 32) then
            remain := (others => '0');
         else
            remain := resize(unsigned(segments) - resize(segs, W), W);
         end if;
         if cap_sent = '1' then
            remain := (others => '0');
         end if;
         img(P - 1 downto 0) := std_logic_vector(pointer(P - 1 downto 0));
         img(P + D - 1 downto P) := std_logic_vector(blocks(D - 1 downto 0));
         img(P + D + W - 1 downto P + D) := std_logic_vector(remain);
         if state_s = "000" and was_busy = '1' and cap_sent = '0' then
            img(P + D + W + 2 downto P + D + W) := "100";
         else
            img(P + D + W + 2 downto P + D + W) := state_s;
         end if;
         img(P + D + W + 4) := cap_sent;
         MemStat <= img;
      end if;
   end process p_stat;

end architecture rtl;
