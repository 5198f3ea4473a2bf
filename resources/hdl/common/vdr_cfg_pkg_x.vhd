-- Configuration of one generated debug core: the link constants and, per capture unit, the sizes
-- and features the core is built with. Sixteen entries per array, unit 15 first.

library ieee;
use ieee.std_logic_1164.all;

package vdr_cfg_pkg is

   type t_natural_array is array (natural range <>) of natural;

   -- Link to the probe.
   constant c_REFCLK_FROM_BUF  : natural range 0 to 1 := <RefClkShared>;
   constant c_LINK_WIDTH       : natural := <LinkWidth>;
   constant c_GT_TX_DATA_WIDTH : natural := <GtDataWidth>;
   constant c_GT_RX_DATA_WIDTH : natural := <GtRxDataWidth>;
   constant c_FULL_DUPLEX      : natural range 0 to 1 := <FullDuplex>;

   -- Capture units.
   constant c_CU_PRESENCE      : std_logic_vector(15 downto 0) := <CuPresence>;
   constant c_CU_CNT           : natural range 0 to 16 := <NrOfCu>;
   -- Identification ROM: 128 bytes up to 10 units, 256 from 11 on.
   constant c_IPIR_A_WIDTH     : natural := 7 + c_CU_CNT / 11;
   -- data groups
   constant c_NR_OF_DATA_SETS : t_natural_array(15 downto 0) :=
      (<NrOfDataSets>);
   -- input pipeline stages
   constant c_NR_OF_INPUT_PIPES : t_natural_array(15 downto 0) :=
      (<NrOfInputPipes>);
   -- 1: the unit has data-only bits
   constant c_W_DATA_PORT : t_natural_array(15 downto 0) :=
      (<WithDataPort>);
   -- data-only bits (1 when there are none)
   constant c_DATA_PORT_WIDTH : t_natural_array(15 downto 0) :=
      (<DataPortWidth>);
   -- trigger bits of the widest group
   constant c_TRIG_PORT_WIDTH : t_natural_array(15 downto 0) :=
      (<TriggerPortWidth>);
   -- bytes of the configuration image
   constant c_CU_CFG_BYTES : t_natural_array(15 downto 0) :=
      (<NrOfBytesForCUConfiguration>);
   -- 1: event counter
   constant c_W_EVENT_CNT : t_natural_array(15 downto 0) :=
      (<WithEventCounter>);
   -- event counter width
   constant c_EVENT_CNT_WIDTH : t_natural_array(15 downto 0) :=
      (<EventCounterWidth>);
   -- 1: comparisons
   constant c_W_COMPARE : t_natural_array(15 downto 0) :=
      (<WithCompare>);
   -- 1: range matches
   constant c_W_RANGE : t_natural_array(15 downto 0) :=
      (<WithRange>);
   -- 1: storage qualification
   constant c_W_VALID_EVENT : t_natural_array(15 downto 0) :=
      (<WithValidEvent>);
   -- 1: trigger sequencer
   constant c_W_EVENT_SEQ : t_natural_array(15 downto 0) :=
      (<WithEventSequencing>);
   -- sequencer depth
   constant c_MAX_SEQ_LENGTH : t_natural_array(15 downto 0) :=
      (<MaximumSequenceLength>);
   -- local memory address width
   constant c_MEM_ADDR_WIDTH : t_natural_array(15 downto 0) :=
      (<WithOfMemoryAddressBus>);
   -- captures-per-run counter width
   constant c_CAPTURES_WIDTH : t_natural_array(15 downto 0) :=
      (<NumberOfCapturesPerJob>);
   -- block counter width
   constant c_RUN_LENGTH_WIDTH : t_natural_array(15 downto 0) :=
      (<WidthOfTheRunLengthCounter>);

   -- Bits of one sample of a unit: its trigger bits and, when it has them, its data-only bits.
   function SampleWidth(cu : natural) return natural;

   -- The probe inputs of each unit: one trigger and one data vector per data group.
   type a_trig_0 is array (0 to c_NR_OF_DATA_SETS(0) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(0) - 1 downto 0);
   type a_data_0 is array (0 to c_NR_OF_DATA_SETS(0) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(0) - 1 downto 0);
   type a_trig_1 is array (0 to c_NR_OF_DATA_SETS(1) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(1) - 1 downto 0);
   type a_data_1 is array (0 to c_NR_OF_DATA_SETS(1) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(1) - 1 downto 0);
   type a_trig_2 is array (0 to c_NR_OF_DATA_SETS(2) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(2) - 1 downto 0);
   type a_data_2 is array (0 to c_NR_OF_DATA_SETS(2) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(2) - 1 downto 0);
   type a_trig_3 is array (0 to c_NR_OF_DATA_SETS(3) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(3) - 1 downto 0);
   type a_data_3 is array (0 to c_NR_OF_DATA_SETS(3) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(3) - 1 downto 0);
   type a_trig_4 is array (0 to c_NR_OF_DATA_SETS(4) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(4) - 1 downto 0);
   type a_data_4 is array (0 to c_NR_OF_DATA_SETS(4) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(4) - 1 downto 0);
   type a_trig_5 is array (0 to c_NR_OF_DATA_SETS(5) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(5) - 1 downto 0);
   type a_data_5 is array (0 to c_NR_OF_DATA_SETS(5) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(5) - 1 downto 0);
   type a_trig_6 is array (0 to c_NR_OF_DATA_SETS(6) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(6) - 1 downto 0);
   type a_data_6 is array (0 to c_NR_OF_DATA_SETS(6) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(6) - 1 downto 0);
   type a_trig_7 is array (0 to c_NR_OF_DATA_SETS(7) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(7) - 1 downto 0);
   type a_data_7 is array (0 to c_NR_OF_DATA_SETS(7) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(7) - 1 downto 0);
   type a_trig_8 is array (0 to c_NR_OF_DATA_SETS(8) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(8) - 1 downto 0);
   type a_data_8 is array (0 to c_NR_OF_DATA_SETS(8) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(8) - 1 downto 0);
   type a_trig_9 is array (0 to c_NR_OF_DATA_SETS(9) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(9) - 1 downto 0);
   type a_data_9 is array (0 to c_NR_OF_DATA_SETS(9) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(9) - 1 downto 0);
   type a_trig_10 is array (0 to c_NR_OF_DATA_SETS(10) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(10) - 1 downto 0);
   type a_data_10 is array (0 to c_NR_OF_DATA_SETS(10) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(10) - 1 downto 0);
   type a_trig_11 is array (0 to c_NR_OF_DATA_SETS(11) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(11) - 1 downto 0);
   type a_data_11 is array (0 to c_NR_OF_DATA_SETS(11) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(11) - 1 downto 0);
   type a_trig_12 is array (0 to c_NR_OF_DATA_SETS(12) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(12) - 1 downto 0);
   type a_data_12 is array (0 to c_NR_OF_DATA_SETS(12) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(12) - 1 downto 0);
   type a_trig_13 is array (0 to c_NR_OF_DATA_SETS(13) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(13) - 1 downto 0);
   type a_data_13 is array (0 to c_NR_OF_DATA_SETS(13) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(13) - 1 downto 0);
   type a_trig_14 is array (0 to c_NR_OF_DATA_SETS(14) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(14) - 1 downto 0);
   type a_data_14 is array (0 to c_NR_OF_DATA_SETS(14) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(14) - 1 downto 0);
   type a_trig_15 is array (0 to c_NR_OF_DATA_SETS(15) - 1) of std_logic_vector(c_TRIG_PORT_WIDTH(15) - 1 downto 0);
   type a_data_15 is array (0 to c_NR_OF_DATA_SETS(15) - 1) of std_logic_vector(c_DATA_PORT_WIDTH(15) - 1 downto 0);

end package vdr_cfg_pkg;

package body vdr_cfg_pkg is

   function SampleWidth(cu : natural) return natural is
   begin
      return c_TRIG_PORT_WIDTH(cu) + c_W_DATA_PORT(cu) * c_DATA_PORT_WIDTH(cu);
   end function SampleWidth;

end package body vdr_cfg_pkg;
