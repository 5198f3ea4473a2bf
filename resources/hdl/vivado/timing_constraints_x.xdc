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
create_clock -period <txoutclk> -name vdr_txoutclk [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/*<mgt_instance>*/TXOUTCLK"]
# <full_duplex>
create_clock -period <rxoutclk> -name vdr_rxoutclk [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/*<mgt_instance>*/RXOUTCLK"]
# </full_duplex>
# </series_7>
# <ultrascale_ultrascaleplus>
create_clock -period <txoutclk> -name vdr_txoutclk [get_pins -hierarchical -filter "NAME =~ <mgt_channnel_cell_tx>/TXOUTCLK"]
create_clock -period <rxoutclk> -name vdr_rxoutclk [get_pins -hierarchical -filter "NAME =~ <mgt_channnel_cell_rx>/RXOUTCLK"]
set_false_path -through [get_pins -hierarchical -filter "NAME =~ <mgt_channnel_cell_no_inst_name>/*RESET*"]
# </ultrascale_ultrascaleplus>
# <ultrascale_ultrascaleplus_64bit>
set_multicycle_path -setup 2 -from [get_clocks vdr_txoutclk] -to [get_clocks -of_objects [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_lnk/u_txusrclk/O"]]
# </ultrascale_ultrascaleplus_64bit>

# Sampling clocks of the capture units against the core's clocks.
for {set cu 0} {$cu < $nrCaptureUnits} {incr cu} {
   set_max_delay -datapath_only -from [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/g_w${cu}.u_fe/*"] -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/i_vdr_top_core/u_cfg/*"] $vdr_initclk_period
}

# Dual-clock FIFOs of the link.
# <async_fifos ultrascale_ultrascaleplus_keep vivado_version="2019.1,newer">
set_false_path -to [get_pins -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/u_async_fifo*/*rst_sync*/PRE"]
# </async_fifos>
# <async_fifos vivado_version="default">
set_false_path -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/u_async_fifo*/*sync_reg*"]
# </async_fifos>

# Synchroniser inputs.
set_false_path -to [get_cells -hierarchical -filter "NAME =~ $vdr_top_inst_name/*/cdc_meta_reg[0]*"]
