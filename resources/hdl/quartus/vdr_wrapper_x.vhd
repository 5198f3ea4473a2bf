-- The debug core as the design instantiates it: the core and the transceivers of its link to the
-- probe.

library ieee;
use ieee.std_logic_1164.all;

entity <EntityName> is
   generic (
      g_FULL_DUPLEX      : integer range 0 to 1 := <FullDuplex>;
      g_NB_LINKS         : positive             := <NrLinks>;
      g_USE_FPLL         : integer range 0 to 1 := <UseFracPll>;
      g_GT_TX_DATA_WIDTH : positive             := <GtDataWidth>;
      g_GT_RX_DATA_WIDTH : positive             := <GtRxDataWidth>
   );
   port (
<TriggerAndDataEntity>
<I2cEntity>
      gt_RefClk_p          : in  std_logic;
      gt_TX_p              : out std_logic_vector(g_NB_LINKS-1 downto 0);
      gt_RX_p              : in  std_logic_vector(g_NB_LINKS-1 downto 0) := (others => '0')
   );
end entity <EntityName>;

architecture rtl of <EntityName> is

   component vdr_top is
      port (
<TriggerAndDataComponent>
<I2cComponent>
         InitClk              : in  std_logic;
         gt_TxClk             : in  std_logic;
         gt_RxClk             : in  std_logic;
         gt_TxReady           : in  std_logic;
         gt_RxReady           : in  std_logic;
         gt_TxData            : out std_logic_vector(g_NB_LINKS*g_GT_TX_DATA_WIDTH-1 downto 0);
         gt_RxData            : in  std_logic_vector(g_GT_RX_DATA_WIDTH-1 downto 0);
         gt_Reset             : out std_logic
      );
   end component vdr_top;

   component vdr_xcvr_top is
      generic (
         g_FULL_DUPLEX      : integer range 0 to 1;
         g_NB_LINKS         : positive;
         g_USE_FPLL         : integer range 0 to 1;
         g_GT_TX_DATA_WIDTH : positive;
         g_GT_RX_DATA_WIDTH : positive
      );
      port (
         RefClk_p             : in  std_logic;
         TX_p                 : out std_logic_vector(g_NB_LINKS-1 downto 0);
         RX_p                 : in  std_logic_vector(g_NB_LINKS-1 downto 0);
         InitClk              : out std_logic;
         Reset                : in  std_logic;
         TxClk                : out std_logic;
         RxClk                : out std_logic;
         TxReady              : out std_logic;
         RxReady              : out std_logic;
         TxData               : in  std_logic_vector(g_NB_LINKS*g_GT_TX_DATA_WIDTH-1 downto 0);
         RxData               : out std_logic_vector(g_GT_RX_DATA_WIDTH-1 downto 0)
      );
   end component vdr_xcvr_top;

   signal InitClk    : std_logic;
   signal gt_TxClk   : std_logic;
   signal gt_RxClk   : std_logic;
   signal gt_TxReady : std_logic;
   signal gt_RxReady : std_logic;
   signal gt_TxData  : std_logic_vector(g_NB_LINKS*g_GT_TX_DATA_WIDTH-1 downto 0);
   signal gt_RxData  : std_logic_vector(g_GT_RX_DATA_WIDTH-1 downto 0);
   signal gt_Reset   : std_logic;

begin

   u_veldrix_top : vdr_top
      port map (
<TriggerAndDataInstance>
<I2cInstance>
         InitClk              => InitClk,
         gt_TxClk             => gt_TxClk,
         gt_RxClk             => gt_RxClk,
         gt_TxReady           => gt_TxReady,
         gt_RxReady           => gt_RxReady,
         gt_TxData            => gt_TxData,
         gt_RxData            => gt_RxData,
         gt_Reset             => gt_Reset
      );

   u_veldrix_xcvr : vdr_xcvr_top
      generic map (
         g_FULL_DUPLEX      => g_FULL_DUPLEX,
         g_NB_LINKS         => g_NB_LINKS,
         g_USE_FPLL         => g_USE_FPLL,
         g_GT_TX_DATA_WIDTH => g_GT_TX_DATA_WIDTH,
         g_GT_RX_DATA_WIDTH => g_GT_RX_DATA_WIDTH
      )
      port map (
         RefClk_p             => gt_RefClk_p,
         TX_p                 => gt_TX_p,
         RX_p                 => gt_RX_p,
         InitClk              => InitClk,
         Reset                => gt_Reset,
         TxClk                => gt_TxClk,
         RxClk                => gt_RxClk,
         TxReady              => gt_TxReady,
         RxReady              => gt_RxReady,
         TxData               => gt_TxData,
         RxData               => gt_RxData
      );

end architecture rtl;
