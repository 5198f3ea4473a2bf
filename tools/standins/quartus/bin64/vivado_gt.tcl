# Transceiver commands of the private-Vivado stand-in (sourced by tools/standins/quartus/bin64/vivado):
#   get_package_pins P                    answers P
#   get_sites -of_objects P               the site of package pin P from the pin map
#   open_io_design -name N                answers N (when the stand-in has no such command yet)
#   generate_target synthesis <.xci>      writes the wizard's files beside the .xci:
#       gtwizard_ultrascale IP (modules vdr_gt_*): the reset controller and its three synchronisers
#       in example_design/; gtwizard IP (vdr_gtx, vdr_gth, vdr_gtp): the receive and transmit
#       start-up state machines vdr_<type>_rx_startup_fsm.vhd and vdr_<type>_tx_startup_fsm.vhd
#   standin_gt_release                    writes the files "late" held back
# VELDRIX_STANDIN_PINMAP names the pin map: one "<package pin> <site>" pair per line.
# VELDRIX_STANDIN_VIVADO_GT selects a failure:
#   twopart    get_sites answers a site name of two parts (GTHE3_CHANNEL)
#   late       generate_target writes nothing until standin_gt_release
#   missing    generate_target writes no reset controller or state-machine files
#   nobitsync  the bit synchroniser is not written
#   nomodule   the reset controller holds no module line
# Every generate_target is logged to $VELDRIX_STANDIN_LOG.

namespace eval ::standin_gt {
    variable held {}
    variable wizardPrefix gtwizard_ultrascale_v1_7
}

proc ::standin_gt::mode {} {
    if {[info exists ::env(VELDRIX_STANDIN_VIVADO_GT)]} { return $::env(VELDRIX_STANDIN_VIVADO_GT) }
    return ""
}

proc ::standin_gt::log {args} {
    if {[info exists ::env(VELDRIX_STANDIN_LOG)] && $::env(VELDRIX_STANDIN_LOG) ne ""} {
        set f [open $::env(VELDRIX_STANDIN_LOG) a]
        puts $f [list vivado {*}$args]
        close $f
    }
}

proc ::standin_gt::write {path text} {
    file mkdir [file dirname $path]
    set f [open $path w]
    puts -nonewline $f $text
    close $f
}

proc get_package_pins {args} {
    return [lindex $args end]
}

proc get_sites {args} {
    set at [lsearch -exact $args -of_objects]
    if {$at < 0} { return "ERROR: stand-in: get_sites wants -of_objects" }
    set pin [lindex $args [expr {$at + 1}]]
    if {![info exists ::env(VELDRIX_STANDIN_PINMAP)]} { return "ERROR: stand-in: no pin map" }
    set f [open $::env(VELDRIX_STANDIN_PINMAP)]
    set lines [split [read $f] "\n"]
    close $f
    foreach line $lines {
        if {[llength $line] == 2 && [lindex $line 0] eq $pin} {
            set site [lindex $line 1]
            if {[::standin_gt::mode] eq "twopart"} {
                return [join [lrange [split $site _] 0 1] _]
            }
            return $site
        }
    }
    return "ERROR: \[Vivado 12-stand-in\] no site for package pin $pin"
}

if {[info commands open_io_design] eq ""} {
    proc open_io_design {args} {
        set at [lsearch -exact $args -name]
        return [expr {$at >= 0 ? [lindex $args [expr {$at + 1}]] : "io_1"}]
    }
}
if {[info commands get_files] eq ""} {
    proc get_files {args} { return [lindex $args end] }
}

# The files of the ultrascale wizard's reset controller: path -> text.
proc ::standin_gt::ResetFiles {folder} {
    variable wizardPrefix
    set dir [file join $folder example_design]
    set mode [mode]
    set files {}
    set controller "// Reset controller of the transceiver wizard (stand-in).\n"
    if {$mode ne "nomodule"} {
        append controller "module ${wizardPrefix}_gtwiz_reset #(parameter P_FREERUN_FREQUENCY = 100) (\n"
        append controller "  input  wire gtwiz_reset_clk_freerun_in,\n  input  wire gtwiz_reset_all_in,\n"
        append controller "  output reg  gtwiz_reset_tx_done_out = 1'b0\n);\n"
        append controller "  always @(posedge gtwiz_reset_clk_freerun_in)\n"
        append controller "    gtwiz_reset_tx_done_out <= ~gtwiz_reset_all_in;\nendmodule\n"
    }
    dict set files [file join $dir ${wizardPrefix}_gtwiz_reset.v] $controller
    foreach kind {reset_sync reset_inv_sync bit_sync} {
        if {$kind eq "bit_sync" && $mode eq "nobitsync"} continue
        set name ${wizardPrefix}_$kind
        dict set files [file join $dir $name.v] \
            "module $name (\n  input wire clk_in,\n  input wire i_in,\n  output reg o_out = 1'b0\n);\n  always @(posedge clk_in) o_out <= i_in;\nendmodule\n"
    }
    return $files
}

# The start-up state machines of the 7-series wizard: path -> text.
proc ::standin_gt::FsmFiles {folder module} {
    set files {}
    foreach dir {rx tx} {
        set entity ${module}_${dir}_startup_fsm
        set text "-- Start-up state machine of the transceiver wizard (stand-in).\n"
        append text "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity $entity is\n"
        append text "  port (\n    stable_clock : in  std_logic;\n    qplllock     : in  std_logic;\n"
        append text "    done         : out std_logic\n  );\nend $entity;\n\n"
        append text "architecture rtl of $entity is\n  signal refclk_lost   : std_logic;\n"
        append text "  signal refclk_lost_d : std_logic;\n  signal qplllock_i    : std_logic;\nbegin\n"
        append text "  qplllock_i <= qplllock;\n"
        append text "   refclk_lost <= not qplllock_i;\n"
        append text "  process (stable_clock)\n  begin\n    if rising_edge(stable_clock) then\n"
        append text "      refclk_lost_d <= refclk_lost;\n      done <= not refclk_lost_d;\n"
        append text "    end if;\n  end process;\nend rtl;\n"
        dict set files [file join $folder example_design $entity.vhd] $text
    }
    return $files
}

proc generate_target {args} {
    # The object is what get_files answered: a list of one file.
    set xci [lindex [lindex $args end] 0]
    ::standin_gt::log generate_target {*}[lrange $args 0 end-1] $xci
    set folder [file dirname $xci]
    set module [file rootname [file tail $xci]]
    set mode [::standin_gt::mode]
    ::standin_gt::write [file join $folder synth $module.v] \
        "module $module (input wire gtwiz_reset_all_in);\nendmodule\n"
    if {$mode eq "missing"} { return "" }
    if {[string match vdr_gt_* $module]} {
        set files [::standin_gt::ResetFiles $folder]
    } else {
        set files [::standin_gt::FsmFiles $folder $module]
    }
    if {$mode eq "late"} {
        set ::standin_gt::held [dict merge $::standin_gt::held $files]
        return ""
    }
    dict for {path text} $files { ::standin_gt::write $path $text }
    return ""
}

proc standin_gt_release {args} {
    dict for {path text} $::standin_gt::held { ::standin_gt::write $path $text }
    set n [dict size $::standin_gt::held]
    set ::standin_gt::held {}
    return "released $n"
}
