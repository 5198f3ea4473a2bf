# Shared by the stand-ins of the Quartus command-line tools, which the tests run in place of the
# real programs (tree: quartus/bin64, quartus/lib, qsys/bin, as an installation lays them out).
#
# Every stand-in appends two tab-separated lines to the file named by $VELDRIX_STANDIN_LOG (when
# set): "start <tool> <pid> <ms> <cwd> <arg>..." when it starts and "end <tool> <pid> <ms> <code>"
# when it exits on its own (a killed stand-in leaves no end line). Each line goes out in one
# append, so stand-ins running side by side never mix their lines.
#
# Failure switches: $VELDRIX_STANDIN_<TOOL> holds comma-separated words that the tool's script
# lists; $VELDRIX_STANDIN_SLOW_MS is the delay of the "slow" switch (default 1000).
# $VELDRIX_STANDIN_VERSION and $VELDRIX_STANDIN_EDITION give the installed version (default
# 20.1.0) and edition word (a word holding "Pro" makes a Quartus Pro). Without the variable the
# installation answers as its own edition: Standard here, Pro in the tree under pro/, whose
# stand-ins set standin::installed_edition and run these.

namespace eval standin {
    variable tool ""
    variable library [file normalize [info script]]
    # Set by the Pro installation's stand-ins before they source this file.
    if {![info exists ::standin::installed_edition]} {
        variable installed_edition Standard
    }
}

proc standin::env {name {default ""}} {
    if {[info exists ::env($name)] && $::env($name) ne ""} {
        return $::env($name)
    }
    return $default
}

proc standin::log {fields} {
    set path [env VELDRIX_STANDIN_LOG]
    if {$path eq ""} {
        return
    }
    set f [open $path {WRONLY APPEND CREAT}]
    fconfigure $f -translation lf -encoding utf-8 -buffering full
    puts -nonewline $f "[join $fields \t]\n"
    close $f
}

proc standin::start {name} {
    variable tool $name
    fconfigure stdout -translation lf -buffering none
    log [list start $name [pid] [clock milliseconds] [pwd] {*}$::argv]
}

proc standin::finish {code} {
    variable tool
    flush stdout
    log [list end $tool [pid] [clock milliseconds] $code]
    exit $code
}

# The failure switches of the tool named by the variable's suffix.
proc standin::switch_on {variable word} {
    return [expr {[lsearch -exact [split [env $variable] ,] $word] >= 0}]
}

proc standin::edition {} {
    variable installed_edition
    return [env VELDRIX_STANDIN_EDITION $installed_edition]
}

proc standin::is_pro {} {
    return [string match *Pro* [edition]]
}

proc standin::version {} {
    return [env VELDRIX_STANDIN_VERSION 20.1.0]
}

proc standin::slow {} {
    after [env VELDRIX_STANDIN_SLOW_MS 1000]
}

# Waits until the process is killed.
proc standin::hang {} {
    vwait ::standin::forever
}

# Waits until the file named by $VELDRIX_STANDIN_GATE is there: a test holds the tool while it does
# what it does during the run, then opens the gate and the tool goes on as its other switches say.
proc standin::wait_for_gate {} {
    set gate [env VELDRIX_STANDIN_GATE]
    while {$gate ne "" && ![file exists $gate]} {
        after 10
    }
}

# Starts a helper process of the tool's own, which logs "start <tool>-helper <pid> ..." and waits
# until it is killed as well, then waits itself: a tool whose children must end with it.
proc standin::hang_with_helper {} {
    variable tool
    variable library
    set script "source [list $library]\nstandin::start [list $tool-helper]\nstandin::hang\n"
    exec [info nameofexecutable] << $script >& /dev/null &
    hang
}

proc standin::fail {code message} {
    puts "Error: $message"
    finish $code
}

# A template tag left unfilled: "<Name>" with a letter or "_" first.
proc standin::unfilled_tag {text} {
    if {[regexp {<[A-Za-z_][A-Za-z0-9_]*>} $text tag]} {
        return $tag
    }
    return ""
}

proc standin::read_file {path} {
    set f [open $path r]
    set text [read $f]
    close $f
    return $text
}
