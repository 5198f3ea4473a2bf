-- The debug core as the design instantiates it.

library ieee;
use ieee.std_logic_1164.all;

entity <EntityName> is
   generic (
      g_FULL_DUPLEX : integer range 0 to 1 := <FullDuplex>;
      g_NB_LINKS    : positive             := <NrLinks>
   );
   port (
<TriggerAndDataEntity>
<I2cEntity>
      gt_RefClk_p          : in  std_logic;
      gt_RefClk_n          : in  std_logic;
      gt_RefClk_buf_o      : in  std_logic := '0';
      gt_RefClk_buf_odiv2  : in  std_logic := '0';
      gt_RefClkBufOut      : out std_logic;
      gt_RefClkODiv2Out    : out std_logic;
      gt_RefClkCESyncOut   : out std_logic;
      gt_RefClkClrSyncOut  : out std_logic;
      gt_TX_p              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      gt_TX_n              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      gt_RX_p              : in  std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '0');
      gt_RX_n              : in  std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '1')
   );
<BufferAttributes>
end entity <EntityName>;

architecture rtl of <EntityName> is

   component vdr_top is
      port (
<TriggerAndDataComponent>
<I2cComponent>
         gt_RefClk_p          : in  std_logic;
         gt_RefClk_n          : in  std_logic;
         gt_RefClk_buf_o      : in  std_logic := '0';
         gt_RefClk_buf_odiv2  : in  std_logic := '0';
         gt_RefClkBufOut      : out std_logic;
         gt_RefClkODiv2Out    : out std_logic;
         gt_RefClkCESyncOut   : out std_logic;
         gt_RefClkClrSyncOut  : out std_logic;
         gt_TX_p              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gt_TX_n              : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         gt_RX_p              : in  std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '0');
         gt_RX_n              : in  std_logic_vector(g_NB_LINKS - 1 downto 0) := (others => '1')
      );
   end component vdr_top;

begin

   i_vdr_top : vdr_top
      port map (
<TriggerAndDataInstance>
<I2cInstance>
         gt_RefClk_p          => gt_RefClk_p,
         gt_RefClk_n          => gt_RefClk_n,
         gt_RefClk_buf_o      => gt_RefClk_buf_o,
         gt_RefClk_buf_odiv2  => gt_RefClk_buf_odiv2,
         gt_RefClkBufOut      => gt_RefClkBufOut,
         gt_RefClkODiv2Out    => gt_RefClkODiv2Out,
         gt_RefClkCESyncOut   => gt_RefClkCESyncOut,
         gt_RefClkClrSyncOut  => gt_RefClkClrSyncOut,
         gt_TX_p              => gt_TX_p,
         gt_TX_n              => gt_TX_n,
         gt_RX_p              => gt_RX_p,
         gt_RX_n              => gt_RX_n
      );

end architecture rtl;
