# Timing exceptions of the debug core (Quartus Standard): its clock domains meet only through
# synchronisers and dual-clock memories, so no path between them is timed.

set nrCaptureUnits <nrcu>

# Sampling clocks of the capture units against the core's clocks. Quartus Standard names an
# instance inside a generate block in escaped form: \g_w0:u_fe.
for {set cu 0} {$cu < $nrCaptureUnits} {incr cu} {
   set fe "\\g_w${cu}:u_fe"
   set_false_path -from [get_registers "*u_veldrix_top|i_vdr_top_core|${fe}|*"] -to [get_registers "*u_veldrix_top|i_vdr_top_core|u_cfg|*"]
   set_false_path -from [get_registers "*u_veldrix_top|i_vdr_top_core|u_cfg|*"] -to [get_registers "*u_veldrix_top|i_vdr_top_core|${fe}|*"]
}

# Synchroniser inputs.
set_false_path -to [get_registers {*u_veldrix_top|*|cdc_meta[0]*}]

# Transmit and receive clocks of the link.
# only for FULL DUPLEX #set_false_path -from [get_clocks {*|rx_clkout*}] -to [get_clocks {*|tx_clkout*}]
# only for FULL DUPLEX #set_false_path -from [get_clocks {*|tx_clkout*}] -to [get_clocks {*|rx_clkout*}]
