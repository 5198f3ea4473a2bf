# Timing constraints of the debug core. $vdr_top_inst_name is the instance of the core's wrapper in
# the design; the core's clock domains meet only through synchronisers and dual-clock memories.

set nrCaptureUnits <nrcu>

# Reference clock of the link transceivers.
# <dedicated_clock>
create_clock -period <refclk> -name vdr_refclk [get_ports -of_objects [get_nets -of_objects [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_lnk/u_gt/g_refck_buf.u_refck/u_refclk/I"]]]
# </dedicated_clock>

# Free-running clock of the core, from the divided reference clock.
# <down_div>
create_generated_clock -name vdr_initclk -source [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_lnk/u_gt/g_refck_buf.u_refck/u_refclk/O"] -divide_by 2 [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_lnk/u_initclk/O"]
# </down_div>
set vdr_initclk_period <initclk>

# Transceiver output clocks.
# <series_7>
# A GTX or GTH with a 64-bit internal interface runs its output clock at half the user clock.
set vdr_txoutclk_period <txoutclk>
set vdr_txoutclk_gt_2 {<txoutclk_gt_2>}
if {[string is double -strict $vdr_txoutclk_gt_2]} { set vdr_txoutclk_period $vdr_txoutclk_gt_2 }
create_clock -period $vdr_txoutclk_period -name vdr_txoutclk [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/<mgt_instance>*/TXOUTCLK"]
# <full_duplex>
create_clock -period <rxoutclk> -name vdr_rxoutclk [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/<mgt_instance>*/RXOUTCLK"]
# </full_duplex>
# </series_7>
# <ultrascale_ultrascaleplus>
create_clock -period <txoutclk> -name vdr_txoutclk [get_pins -of_objects <mgt_channnel_cell_tx> -filter {REF_PIN_NAME == TXOUTCLK}]
create_clock -period <rxoutclk> -name vdr_rxoutclk [get_pins -of_objects <mgt_channnel_cell_rx> -filter {REF_PIN_NAME == RXOUTCLK}]
set_false_path -through [get_pins -of_objects <mgt_channnel_cell_no_inst_name> -filter {REF_PIN_NAME =~ *RESET*}]
# </ultrascale_ultrascaleplus>
# <ultrascale_ultrascaleplus_64bit>
set_multicycle_path -setup 2 -from [get_clocks vdr_txoutclk] -to [get_clocks -of_objects [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_lnk/u_txusrclk/O"]]
set_multicycle_path -hold 1 -from [get_clocks vdr_txoutclk] -to [get_clocks -of_objects [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_lnk/u_txusrclk/O"]]
# </ultrascale_ultrascaleplus_64bit>

# Sampling clocks of the capture units against the core's clocks.
for {set cu 0} {$cu < $nrCaptureUnits} {incr cu} {
   set_max_delay -datapath_only -from [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/g_w${cu}.u_fe/*"] -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_cfg/*"] $vdr_initclk_period
}

# Dual-clock FIFOs of the link: the reset synchroniser of the FIFOs is named differently by the
# synthesis of older Vivado versions.
# <async_fifos vivado_version="2014.4|2015.1|2015.2|2015.3|2015.4|2016.1|2016.2|2016.3|2016.4|2017.1|2017.2">
set_false_path -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/u_async_fifo*/*rst_sync_reg*"]
# </async_fifos>
# <async_fifos ultrascale_ultrascaleplus_keep vivado_version="v2017.3,newer">
set_false_path -to [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/u_async_fifo*/*rst_sync*/PRE"]
# </async_fifos>
# <async_fifos vivado_version="default">
set_false_path -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/u_async_fifo*/*sync_reg*"]
# </async_fifos>

# Synchroniser inputs.
set_false_path -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/cdc_meta_reg\[0\]*"]
