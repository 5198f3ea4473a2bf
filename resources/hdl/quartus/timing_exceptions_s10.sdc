# Timing exceptions of the debug core (Stratix 10): its clock domains meet only through
# synchronisers and dual-clock memories, so no path between them is timed.

set nrCaptureUnits <nrcu>

# Quartus Pro names an instance inside a generate block g_w0.u_fe from version 19.3 on, and in
# escaped form, \g_w0:u_fe, before.
set vdr_dotted_generates 1
if {[info exists ::quartus(version)] && [regexp {Version (\d+)\.(\d+)} $::quartus(version) -> vdr_major vdr_minor]} {
   set vdr_dotted_generates [expr {$vdr_major > 19 || ($vdr_major == 19 && $vdr_minor > 2)}]
}

# Sampling clocks of the capture units against the core's clocks.
for {set cu 0} {$cu < $nrCaptureUnits} {incr cu} {
   if {$vdr_dotted_generates} {
      set fe "g_w${cu}.u_fe"
   } else {
      set fe "\\g_w${cu}:u_fe"
   }
   set_false_path -from [get_registers "*u_veldrix_top|i_vdr_top_core|${fe}|*"] -to [get_registers "*u_veldrix_top|i_vdr_top_core|u_cfg|*"]
   set_false_path -from [get_registers "*u_veldrix_top|i_vdr_top_core|u_cfg|*"] -to [get_registers "*u_veldrix_top|i_vdr_top_core|${fe}|*"]
}

# Synchroniser inputs.
set_false_path -to [get_registers {*u_veldrix_top|*|cdc_meta[0]*}]

# Transmit and receive clocks of the link.
# only for FULL DUPLEX #set_false_path -from [get_clocks {*|xcvr_native_s10_htile_0|rx_clkout*}] -to [get_clocks {*|xcvr_native_s10_htile_0|tx_clkout*}]
# only for FULL DUPLEX #set_false_path -from [get_clocks {*|xcvr_native_s10_htile_0|tx_clkout*}] -to [get_clocks {*|xcvr_native_s10_htile_0|rx_clkout*}]
