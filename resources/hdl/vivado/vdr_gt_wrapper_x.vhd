-- The link transceivers of UltraScale and UltraScale+ parts: the transceiver wizard core
-- vdr_gt_core with the serial pins of its transceiver type and its reset.

library ieee;
use ieee.std_logic_1164.all;

entity vdr_gt_wrapper is
   generic (
      g_NB_LINKS    : positive := 1;
      g_DATA_WIDTH  : positive := 32
   );
   port (
      FreeRunClk  : in  std_logic;
      Reset       : in  std_logic;
      RefClk      : in  std_logic;
      RxN         : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      RxP         : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxN         : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxP         : out std_logic_vector(g_NB_LINKS - 1 downto 0);
      TxUsrClk    : out std_logic;
      RxUsrClk    : out std_logic;
      TxData      : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
      RxData      : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
      TxDone      : out std_logic;
      RxDone      : out std_logic
   );
end entity vdr_gt_wrapper;

architecture rtl of vdr_gt_wrapper is

   component vdr_gt_core is
      port (
         gtwiz_reset_clk_freerun_in         : in  std_logic_vector(0 downto 0);
         <gt_reset>                         : in  std_logic_vector(0 downto 0);
         gtwiz_userclk_tx_usrclk2_out       : out std_logic_vector(0 downto 0);
         gtwiz_userclk_rx_usrclk2_out       : out std_logic_vector(0 downto 0);
         gtwiz_reset_tx_done_out            : out std_logic_vector(0 downto 0);
         gtwiz_reset_rx_done_out            : out std_logic_vector(0 downto 0);
         gtwiz_userdata_tx_in               : in  std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtwiz_userdata_rx_out              : out std_logic_vector(g_NB_LINKS * g_DATA_WIDTH - 1 downto 0);
         gtrefclk00_in                      : in  std_logic_vector(0 downto 0);
         <gt_rxn_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_rxp_in>                        : in  std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txn_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0);
         <gt_txp_out>                       : out std_logic_vector(g_NB_LINKS - 1 downto 0)
      );
   end component vdr_gt_core;

   signal free_run  : std_logic_vector(0 downto 0);
   signal reset_v   : std_logic_vector(0 downto 0);
   signal ref_clk   : std_logic_vector(0 downto 0);
   signal tx_usrclk : std_logic_vector(0 downto 0);
   signal rx_usrclk : std_logic_vector(0 downto 0);
   signal tx_done   : std_logic_vector(0 downto 0);
   signal rx_done   : std_logic_vector(0 downto 0);

begin

   free_run(0) <= FreeRunClk;
   reset_v(0)  <= Reset;
   ref_clk(0)  <= RefClk;
   TxUsrClk    <= tx_usrclk(0);
   RxUsrClk    <= rx_usrclk(0);
   TxDone      <= tx_done(0);
   RxDone      <= rx_done(0);

   u_gt : vdr_gt_core
      port map (
         gtwiz_reset_clk_freerun_in         => free_run,
         <gt_reset>                         => reset_v,
         gtwiz_userclk_tx_usrclk2_out       => tx_usrclk,
         gtwiz_userclk_rx_usrclk2_out       => rx_usrclk,
         gtwiz_reset_tx_done_out            => tx_done,
         gtwiz_reset_rx_done_out            => rx_done,
         gtwiz_userdata_tx_in               => TxData,
         gtwiz_userdata_rx_out              => RxData,
         gtrefclk00_in                      => ref_clk,
         <gt_rxn_in>                        => RxN,
         <gt_rxp_in>                        => RxP,
         <gt_txn_out>                       => TxN,
         <gt_txp_out>                       => TxP
      );

end architecture rtl;
