#!/usr/bin/env tclsh
# Stands in for the user's running Vivado with the Vivado-side package loaded: a line server on
# 127.0.0.1 that evaluates each received line as a Tcl command and answers with one line, backed by
# a small netlist model loaded from a design file.
#
#   vivado_user.tcl ?-design <file>? ?-transcript <file>? ?-port <n>?
#
# Prints "port <n>" on standard output once it listens, and ends when its standard input ends. The transcript holds every received line
# ("conn<n>: <line>"), every "puts" of a sourced script ("puts: <text>"), every model edit
# ("edit: ...") and the server's own events ("event ..."). Switches, one per line on standard
# input, each acknowledged with "ok <switch>" on standard output:
#   normal              every switch off
#   silent              no answer to commands other than the ping
#   late <ms>           the next command keeps the server busy for <ms> before it answers (no
#                       other line or connection is served meanwhile, as in a busy Vivado)
#   error ?prefix?      the next command (that begins with prefix) answers "ERROR: injected
#                       failure" without running
#   split <ms>          the next answer's first line goes out at once, the rest <ms> later
#   pong split|joined   the next answer is preceded by a stray "veldrix_pong" line, in a segment
#                       of its own (split) or in the same one (joined)
#   garbage             the next answer is "  ok", a bad UTF-8 byte, NUL, "hidden", CR LF
#   crash               the next command ends the process before it answers
#   nopong              pings go unanswered
#   refuse              stop listening: new connections are refused
#   answer <text>       the next command answers <text> without running
#   runfail, runhold    the next launched run fails after "Running..." or stays running
#   connectfail <obj>   every connect_net naming that object (pin, port or net) fails
#   drcfail <n>         the next n report_drc commands fail
#   drcnoreport         the next report_drc succeeds without writing its report
# The design file is a Tcl script of the model commands below (design, run, cell, pin, net, port,
# package_pin, site, connect, alias, drc_report).

set standin(log) [expr {[info exists env(VELDRIX_STANDIN_LOG)] ? $env(VELDRIX_STANDIN_LOG) : ""}]
if {$standin(log) ne ""} {
    set f [open $standin(log) a]
    puts $f [list vivado_user.tcl argv $argv cwd [pwd] pid [pid]]
    close $f
}

set opt(design) ""
set opt(transcript) ""
set opt(port) 0
foreach {key value} $argv {
    switch -- $key {
        -design { set opt(design) $value }
        -transcript { set opt(transcript) $value }
        -port { set opt(port) $value }
        default { puts stderr "unknown option $key"; exit 2 }
    }
}

set transcriptChan ""
if {$opt(transcript) ne ""} {
    set transcriptChan [open $opt(transcript) a]
    fconfigure $transcriptChan -buffering line -encoding utf-8
}
proc transcript {text} {
    global transcriptChan
    if {$transcriptChan ne ""} { puts $transcriptChan $text }
}

# ---------------------------------------------------------------------------------------------
# The netlist model. Names are full hierarchical names with "/" as the separator.
#   cells(name)   property dict     pins(name)  property dict (the cell is the name's head)
#   nets(name)    property dict     ports(name) property dict
#   flat(net)     id shared by the segments of one net
#   pinNet(pin)   net segment the pin is on      portNet(port) net segment of the port
#   pkgPins(name) port on the package pin ("" when none)   sites(name) cell placed there
array set cells {}
array set pins {}
array set nets {}
array set ports {}
array set flat {}
array set pinNet {}
array set portNet {}
array set pkgPins {}
array set sites {}
set designs {}
array set designTop {}
array set runs {}
set flatCount 0
set currentInstance ""
set selected {}

proc design {name top} { lappend ::designs $name; set ::designTop($name) $top }
proc run {name args} { set ::runs($name) [dict merge {IS_IMPLEMENTATION 0 STATUS {}} $args] }
proc cell {name args} {
    set ::cells($name) [dict merge {IS_PRIMITIVE false REF_NAME {} PRIMITIVE_GROUP {}} $args]
}
proc pin {name args} { set ::pins($name) $args }
proc net {name args} {
    set ::nets($name) [dict merge {TYPE SIGNAL MARK_DEBUG false} $args]
    if {![info exists ::flat($name)]} { set ::flat($name) [incr ::flatCount] }
}
# Makes the nets segments of one net (the first one's).
proc alias {first args} {
    foreach name $args { set ::flat($name) $::flat($first) }
}
proc port {name args} { set ::ports($name) $args }
proc package_pin {name {port ""}} { set ::pkgPins($name) $port }
proc site {name cellName} { set ::sites($name) $cellName }
# Puts pins and ports on a net segment.
proc connect {netName args} {
    foreach object $args {
        if {[info exists ::ports($object)]} {
            set ::portNet($object) $netName
        } else {
            set ::pinNet($object) $netName
        }
    }
}

proc head {name} {
    set at [string last / $name]
    expr {$at < 0 ? "" : [string range $name 0 [expr {$at - 1}]]}
}
proc leaf {name} {
    set at [string last / $name]
    string range $name [expr {$at + 1}] end
}

# ---------------------------------------------------------------------------------------------
# Patterns: "*" and "?" are the only wildcards (brackets match themselves). In a name pattern
# without -hierarchical they stop at the separator.
proc globRegexp {pattern stopAtSeparator} {
    set any [expr {$stopAtSeparator ? {[^/]} : {.}}]
    set out ""
    foreach char [split $pattern ""] {
        switch -- $char {
            * { append out "$any*" }
            ? { append out $any }
            default {
                if {[string match {[a-zA-Z0-9_]} $char]} { append out $char } else { append out "\\$char" }
            }
        }
    }
    return "^$out\$"
}
proc patternMatches {pattern text regexpMode nocase stopAtSeparator} {
    if {$regexpMode} {
        set re "^(?:$pattern)\$"
    } else {
        set re [globRegexp $pattern $stopAtSeparator]
    }
    if {$nocase} { return [regexp -nocase -- $re $text] }
    return [regexp -- $re $text]
}

# Filter expressions: terms "PROP op value" (op ==, !=, =~, !~; value may be in double quotes)
# joined by && and ||.
proc splitOutsideQuotes {text separator} {
    set parts {}
    set current ""
    set quoted 0
    set n [string length $separator]
    for {set i 0} {$i < [string length $text]} {incr i} {
        set char [string index $text $i]
        if {$char eq "\""} { set quoted [expr {!$quoted}] }
        if {!$quoted && [string range $text $i [expr {$i + $n - 1}]] eq $separator} {
            lappend parts $current
            set current ""
            incr i [expr {$n - 1}]
            continue
        }
        append current $char
    }
    lappend parts $current
    return $parts
}
proc boolText {value} {
    switch -nocase -- $value { true - 1 { return 1 } false - 0 { return 0 } }
    return $value
}
proc termMatches {term props regexpMode nocase} {
    set term [string trim $term]
    if {![regexp {^([A-Za-z_0-9.]+)\s*(==|!=|=~|!~)\s*(.*)$} $term -> prop op value]} {
        error "invalid filter term: $term"
    }
    set value [string trim $value]
    if {[string index $value 0] eq "\"" && [string index $value end] eq "\""} {
        set value [string range $value 1 end-1]
    }
    set actual [expr {[dict exists $props $prop] ? [dict get $props $prop] : ""}]
    switch -- $op {
        == { return [expr {[string tolower [boolText $actual]] eq [string tolower [boolText $value]]}] }
        != { return [expr {[string tolower [boolText $actual]] ne [string tolower [boolText $value]]}] }
        =~ { return [patternMatches $value $actual $regexpMode $nocase 0] }
        !~ { return [expr {![patternMatches $value $actual $regexpMode $nocase 0]}] }
    }
}
proc filterMatches {expression props regexpMode nocase} {
    foreach alternative [splitOutsideQuotes $expression ||] {
        set all 1
        foreach term [splitOutsideQuotes $alternative &&] {
            if {![termMatches $term $props $regexpMode $nocase]} { set all 0; break }
        }
        if {$all} { return 1 }
    }
    return 0
}

# ---------------------------------------------------------------------------------------------
# The get_* commands.
proc parseQuery {arguments} {
    set q [dict create filter "" regexp 0 nocase 0 hierarchical 0 of {} hasOf 0 segments 0 \
               quiet 0 patterns {}]
    for {set i 0} {$i < [llength $arguments]} {incr i} {
        set word [lindex $arguments $i]
        switch -- $word {
            -filter { dict set q filter [lindex $arguments [incr i]] }
            -regexp { dict set q regexp 1 }
            -nocase { dict set q nocase 1 }
            -hierarchical - -hier { dict set q hierarchical 1 }
            -of_objects - -of { dict set q of [lindex $arguments [incr i]]; dict set q hasOf 1 }
            -segments { dict set q segments 1 }
            -quiet { dict set q quiet 1 }
            -- { }
            default {
                # A pattern argument is a list of patterns; text that is no list is one pattern.
                if {[catch {llength $word}]} {
                    dict lappend q patterns $word
                } else {
                    foreach p $word { dict lappend q patterns $p }
                }
            }
        }
    }
    return $q
}
proc inScope {name hierarchical} {
    global currentInstance
    if {$currentInstance eq ""} { return 1 }
    set prefix "$currentInstance/"
    return [string equal -length [string length $prefix] $prefix $name]
}
proc relativeName {name} {
    global currentInstance
    if {$currentInstance eq ""} { return $name }
    return [string range $name [expr {[string length $currentInstance] + 1}] end]
}
proc selectByPattern {names q} {
    set patterns [dict get $q patterns]
    set hier [dict get $q hierarchical]
    if {[llength $patterns] == 0} { set patterns [expr {[dict get $q regexp] ? {.*} : {*}}] }
    set found {}
    foreach name $names {
        if {![inScope $name $hier]} { continue }
        set text [expr {$hier ? [leaf $name] : [relativeName $name]}]
        foreach p $patterns {
            if {[patternMatches $p $text [dict get $q regexp] [dict get $q nocase] [expr {!$hier}]]} {
                lappend found $name
                break
            }
        }
    }
    return $found
}
proc applyFilter {names propsProc q} {
    set expression [dict get $q filter]
    if {$expression eq ""} { return $names }
    set kept {}
    foreach name $names {
        if {[filterMatches $expression [$propsProc $name] [dict get $q regexp] [dict get $q nocase]]} {
            lappend kept $name
        }
    }
    return $kept
}
proc cellProps {name} { dict merge $::cells($name) [list NAME $name] }
# Filters see Vivado's defaults for what the design file leaves out, and a pin's IS_CONNECTED.
proc netProps {name} {
    dict merge {IS_INTERNAL 0 DONT_TOUCH false DRIVER_COUNT 1} $::nets($name) [list NAME $name]
}
proc pinProps {name} {
    dict merge $::pins($name) [list NAME $name REF_PIN_NAME [leaf $name] \
                                   IS_CONNECTED [expr {[info exists ::pinNet($name)] ? "true" : "false"}]]
}
proc portProps {name} { dict merge $::ports($name) [list NAME $name] }
proc runProps {name} { dict merge $::runs($name) [list NAME $name] }
proc unique {items} {
    set seen {}
    set out {}
    foreach item $items {
        if {[dict exists $seen $item]} { continue }
        dict set seen $item 1
        lappend out $item
    }
    return $out
}
proc segmentsOf {netName} {
    set out {}
    foreach name [array names ::flat] {
        if {$::flat($name) == $::flat($netName)} { lappend out $name }
    }
    return [lsort $out]
}
proc kindOf {name order} {
    foreach kind $order {
        if {[info exists ::${kind}($name)]} { return $kind }
    }
    return ""
}

proc get_cells {args} {
    set q [parseQuery $args]
    if {[dict get $q hasOf]} {
        set found {}
        foreach object [dict get $q of] {
            switch -- [kindOf $object {nets pins sites}] {
                nets {
                    foreach pin [array names ::pinNet] {
                        if {$::pinNet($pin) eq $object} { lappend found [head $pin] }
                    }
                }
                pins { lappend found [head $object] }
                sites { lappend found $::sites($object) }
            }
        }
        set found [unique $found]
    } else {
        set found [selectByPattern [lsort [array names ::cells]] $q]
    }
    return [applyFilter $found cellProps $q]
}
proc get_nets {args} {
    set q [parseQuery $args]
    if {[dict get $q hasOf]} {
        set found {}
        foreach object [dict get $q of] {
            switch -- [kindOf $object {pins ports cells}] {
                pins { if {[info exists ::pinNet($object)]} { lappend found $::pinNet($object) } }
                ports { if {[info exists ::portNet($object)]} { lappend found $::portNet($object) } }
                cells {
                    foreach pin [array names ::pinNet] {
                        if {[head $pin] eq $object} { lappend found $::pinNet($pin) }
                    }
                }
            }
        }
        if {[dict get $q segments]} {
            set all {}
            foreach n $found { lappend all {*}[segmentsOf $n] }
            set found $all
        }
        set found [unique $found]
    } else {
        set found [selectByPattern [lsort -dictionary [array names ::nets]] $q]
    }
    return [applyFilter $found netProps $q]
}
proc get_pins {args} {
    set q [parseQuery $args]
    if {[dict get $q hasOf]} {
        set found {}
        foreach object [dict get $q of] {
            switch -- [kindOf $object {cells nets}] {
                cells {
                    foreach pin [lsort [array names ::pins]] {
                        if {[head $pin] eq $object} { lappend found $pin }
                    }
                }
                nets {
                    foreach pin [lsort [array names ::pinNet]] {
                        if {$::pinNet($pin) eq $object} { lappend found $pin }
                    }
                }
            }
        }
        set found [unique $found]
    } else {
        # Without a pattern: the pins of the cells of the current level.
        if {[llength [dict get $q patterns]] == 0} { dict set q patterns [list */*] }
        set found [selectByPattern [lsort [array names ::pins]] $q]
    }
    return [applyFilter $found pinProps $q]
}
proc get_ports {args} {
    set q [parseQuery $args]
    if {[dict get $q hasOf]} {
        set found {}
        foreach object [dict get $q of] {
            if {[info exists ::pkgPins($object)]} {
                if {$::pkgPins($object) ne ""} { lappend found $::pkgPins($object) }
            } elseif {[info exists ::nets($object)]} {
                foreach port [array names ::portNet] {
                    if {$::portNet($port) eq $object} { lappend found $port }
                }
            }
        }
        set found [unique $found]
    } else {
        set saved $::currentInstance
        set ::currentInstance ""
        set found [selectByPattern [lsort [array names ::ports]] $q]
        set ::currentInstance $saved
    }
    return [applyFilter $found portProps $q]
}
proc get_package_pins {args} {
    set found {}
    foreach p [dict get [parseQuery $args] patterns] {
        if {[info exists ::pkgPins($p)]} { lappend found $p }
    }
    return $found
}
proc get_sites {args} {
    set found {}
    foreach p [dict get [parseQuery $args] patterns] {
        if {[info exists ::sites($p)]} { lappend found $p }
    }
    return $found
}
proc get_designs {args} {
    set patterns [dict get [parseQuery $args] patterns]
    if {[llength $patterns] == 0} { return $::designs }
    set found {}
    foreach name $::designs {
        foreach p $patterns {
            if {[patternMatches $p $name 0 0 0]} { lappend found $name; break }
        }
    }
    return $found
}
proc get_runs {args} {
    set q [parseQuery $args]
    set names [lsort [array names ::runs]]
    set patterns [dict get $q patterns]
    # An argument that is a run's whole name (blanks and brackets included) names that run.
    foreach word $args {
        if {[info exists ::runs($word)]} { lappend patterns $word }
    }
    if {[llength $patterns] > 0} {
        set found {}
        foreach name $names {
            foreach p $patterns {
                if {$p eq $name || [patternMatches $p $name 0 0 0]} { lappend found $name; break }
            }
        }
        set names $found
    }
    return [applyFilter $names runProps $q]
}
# Implementation runs. launch_runs gives the run the STATUS texts it shows at the following
# polls ("get_property STATUS" of the run), one per poll, the last one kept: the run's own
# STATUS_STEPS when the design gives them, else "Running..." and "route_design Complete!", with
# "write_bitstream Complete!" after them when launched -to_step write_bitstream. The switches
# "runfail" and "runhold" make the next launched run fail after "Running..." or stay running.
array set runSteps {}
proc reset_run {name} {
    if {![info exists ::runs($name)]} { error "No runs matched '$name'" }
    dict set ::runs($name) STATUS "Not started"
    set ::runSteps($name) {}
    transcript "edit: reset_run $name"
    return ""
}
proc launch_runs {args} {
    set name ""
    set toStep ""
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -to_step { set toStep [lindex $args [incr i]] }
            -jobs { incr i }
            default { set name [lindex $args $i] }
        }
    }
    if {![info exists ::runs($name)]} { error "No runs matched '$name'" }
    set steps [list "Running..." "route_design Complete!"]
    if {$toStep eq "write_bitstream"} { lappend steps "write_bitstream Complete!" }
    if {[dict exists $::runs($name) STATUS_STEPS]} { set steps [dict get $::runs($name) STATUS_STEPS] }
    if {$::sw(runfail)} {
        set steps [list "Running..." "place_design ERROR"]
        set ::sw(runfail) 0
    }
    if {$::sw(runhold)} {
        set steps [list "Running..."]
        set ::sw(runhold) 0
    }
    set ::runSteps($name) $steps
    transcript "edit: launch_runs $name to_step $toStep"
    return ""
}
proc advanceRun {name} {
    if {![info exists ::runSteps($name)] || [llength $::runSteps($name)] == 0} { return }
    dict set ::runs($name) STATUS [lindex $::runSteps($name) 0]
    if {[llength $::runSteps($name)] > 1} { set ::runSteps($name) [lrange $::runSteps($name) 1 end] }
}
proc get_hierarchy_separator {} { return / }
proc set_param {args} { return "" }
proc current_instance {args} {
    set name [lindex $args 0]
    if {$name eq "" || $name eq "."} {
        set ::currentInstance ""
        return ""
    }
    if {![info exists ::cells($name)]} { error "No instance matched '$name'." }
    set ::currentInstance $name
    return $name
}
proc select_objects {args} { set ::selected [lindex $args end]; return "" }
proc get_selected_objects {} { return $::selected }
# The record of an object by name: of the kinds that hold the name (a run and a design may share
# it), the first whose record has the property, else the first.
proc objectRecord {name {prop ""}} {
    set records {}
    foreach kind {cells ports nets pins runs} {
        if {[info exists ::${kind}($name)]} { lappend records [list $kind [set ::${kind}($name)]] }
    }
    if {[info exists ::designTop($name)]} { lappend records [list designs [list TOP $::designTop($name)]] }
    foreach record $records {
        if {[dict exists [lindex $record 1] $prop]} { return $record }
    }
    return [lindex $records 0]
}
proc get_property {args} {
    set quiet [expr {[lindex $args 0] eq "-quiet"}]
    if {$quiet} { set args [lrange $args 1 end] }
    lassign $args prop objects
    # A collection of one object whose name holds blanks.
    if {[llength $objects] != 1 && [objectRecord $objects $prop] ne ""} { set objects [list $objects] }
    if {$prop eq "STATUS"} {
        foreach object $objects { advanceRun $object }
    }
    set values {}
    foreach object $objects {
        set record [objectRecord $object $prop]
        if {$record eq ""} { error "get_property: object '$object' not found" }
        set props [lindex $record 1]
        lappend values [expr {[dict exists $props $prop] ? [dict get $props $prop] : ""}]
    }
    return [expr {[llength $values] == 1 ? [lindex $values 0] : $values}]
}
proc set_property {args} {
    if {[lindex $args 0] eq "-dict"} {
        set pairs [lindex $args 1]
        set objects [lindex $args 2]
    } else {
        set pairs [list [lindex $args 0] [lindex $args 1]]
        set objects [lindex $args 2]
    }
    foreach object $objects {
        set record [objectRecord $object]
        if {$record eq ""} { error "set_property: object '$object' not found" }
        lassign $record kind props
        if {$kind eq "designs"} { error "set_property: design properties are read-only" }
        # Properties the design file lists in LOCKED keep their value (as a locked attribute does).
        set locked [expr {[dict exists $props LOCKED] ? [dict get $props LOCKED] : {}}]
        set ::${kind}($object) [dict merge $props [dict remove $pairs {*}$locked]]
    }
    return ""
}
proc create_net {name} {
    if {[info exists ::nets($name)]} { error "Net '$name' exists already." }
    net $name
    transcript "edit: create_net $name"
    return $name
}
proc connect_net {args} {
    set netName ""
    set objects {}
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -hier - -hierarchical { }
            -net { set netName [lindex $args [incr i]] }
            -objects - -object { set objects [lindex $args [incr i]] }
        }
    }
    if {![info exists ::nets($netName)]} { error "connect_net: no net '$netName'" }
    foreach object $objects {
        if {[lsearch -exact $::sw(connectfail) $object] >= 0} {
            error "\[Coretcl 2-1\] connect_net: '$object' cannot be connected to '$netName'"
        }
        if {[info exists ::pins($object)]} {
            set ::pinNet($object) $netName
        } elseif {[info exists ::ports($object)]} {
            set ::portNet($object) $netName
        } elseif {[info exists ::nets($object)]} {
            # Another net: both become segments of one net.
            set ::flat($object) $::flat($netName)
        } else {
            error "connect_net: no pin, port or net '$object'"
        }
        transcript "edit: connect_net $netName $object"
    }
    return ""
}
proc disconnect_net {args} {
    set objects {}
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -pinlist - -objects { set objects [lindex $args [incr i]] }
        }
    }
    foreach object $objects {
        unset -nocomplain ::pinNet($object)
        transcript "edit: disconnect_net $object"
    }
    return ""
}

# ---------------------------------------------------------------------------------------------
# Netlist editing of an insertion: cells (primitives get their pins; a black box gets the ports of
# the netlist update_design reads into it), ports.
array set primitivePins {IBUF {I O} OBUF {I O} GND {G} VCC {P} BUFG {I O}}
proc create_cell {args} {
    set ref ""
    set blackBox 0
    set names {}
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -reference { set ref [lindex $args [incr i]] }
            -black_box { set blackBox 1 }
            default { lappend names [lindex $args $i] }
        }
    }
    if {$ref eq "" || [llength $names] == 0} { error "create_cell: -reference and a cell name are required" }
    foreach name $names {
        if {[info exists ::cells($name)]} { error "\[Coretcl 2-3\] create_cell: cell '$name' exists already." }
        set primitive [info exists ::primitivePins($ref)]
        cell $name REF_NAME $ref IS_PRIMITIVE [expr {$primitive ? "true" : "false"}] IS_BLACKBOX $blackBox
        if {$primitive} {
            foreach p $::primitivePins($ref) { pin $name/$p }
        }
        transcript "edit: create_cell $ref $name"
    }
    return [join $names " "]
}

# EDIF: s-expressions of atoms and double-quoted strings.
proc edifParse {text} {
    set stack [list {}]
    foreach token [regexp -all -inline {\(|\)|"[^"]*"|[^\s()"]+} $text] {
        if {$token eq "("} {
            lappend stack {}
        } elseif {$token eq ")"} {
            if {[llength $stack] < 2} { error "unbalanced parentheses" }
            set node [lindex $stack end]
            set stack [lrange $stack 0 end-1]
            set parent [lindex $stack end]
            lappend parent $node
            lset stack end $parent
        } else {
            if {[string index $token 0] eq "\""} { set token [string range $token 1 end-1] }
            set node [lindex $stack end]
            lappend node $token
            lset stack end $node
        }
    }
    if {[llength $stack] != 1} { error "unbalanced parentheses" }
    return [lindex $stack 0 0]
}
proc edifChildren {node keyword} {
    set found {}
    foreach child [lrange $node 1 end] {
        if {[llength $child] > 1 && [string equal -nocase [lindex $child 0] $keyword]} { lappend found $child }
    }
    return $found
}
# The interface of the design's top cell: a list of {name direction bits} with bits the bit names
# (the name itself for a scalar port).
proc edifInterface {file} {
    set chan [open $file r]
    set tree [edifParse [read $chan]]
    close $chan
    set design [lindex [edifChildren $tree design] 0]
    set ref [lindex [edifChildren $design cellRef] 0]
    set top [lindex $ref 1]
    set library [lindex [edifChildren $ref libraryRef] 0 1]
    foreach lib [concat [edifChildren $tree library] [edifChildren $tree external]] {
        if {[lindex $lib 1] ne $library} { continue }
        foreach cellNode [edifChildren $lib cell] {
            if {[lindex $cellNode 1] ne $top} { continue }
            set interface [lindex [edifChildren [lindex [edifChildren $cellNode view] 0] interface] 0]
            set ports {}
            foreach port [edifChildren $interface port] {
                lappend ports [edifPort $port]
            }
            return $ports
        }
    }
    error "no interface of the top cell '$top'"
}
proc edifPort {port} {
    set id [lindex $port 1]
    set width 0
    if {[llength $id] == 3 && [string equal -nocase [lindex $id 0] array]} {
        set width [lindex $id 2]
        set id [lindex $id 1]
    }
    set name $id
    if {[llength $id] == 3 && [string equal -nocase [lindex $id 0] rename]} { set name [lindex $id 2] }
    set direction INOUT
    foreach child [edifChildren $port direction] {
        set direction [string map {INPUT IN OUTPUT OUT} [string toupper [lindex $child 1]]]
    }
    if {$width == 0} { return [list $name $direction [list $name]] }
    set lo 0
    set hi [expr {$width - 1}]
    if {[regexp {^(.*)\[(\d+):(\d+)\]$} $name -> base a b]} {
        set name $base
        set lo [expr {min($a, $b)}]
        set hi [expr {max($a, $b)}]
    }
    set bits {}
    for {set i $lo} {$i <= $hi} {incr i} { lappend bits "$name\[$i\]" }
    return [list $name $direction $bits]
}
# Fills a black box with the netlist's ports: a pin per port bit and the net of that bit inside
# the cell, both named <cell>/<bit>.
proc update_design {args} {
    set cellNames {}
    set file ""
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -cells { set cellNames [lindex $args [incr i]] }
            -from_file { set file [lindex $args [incr i]] }
            -black_box { }
        }
    }
    if {![file readable $file]} { error "\[Vivado 12-172\] update_design: file not found: '$file'" }
    if {[catch {edifInterface $file} ports]} { error "update_design: '$file' is no netlist: $ports" }
    foreach name $cellNames {
        if {![info exists ::cells($name)]} { error "update_design: no cell '$name'" }
        foreach port $ports {
            lassign $port portName direction bits
            foreach bit $bits {
                pin $name/$bit DIRECTION $direction
                net $name/$bit
            }
        }
        dict set ::cells($name) IS_BLACKBOX 0
        transcript "edit: update_design $name [file tail $file] ports [llength $ports]"
    }
    return ""
}
proc create_port {args} {
    set direction ""
    set names {}
    set diffPair 0
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -direction { set direction [lindex $args [incr i]] }
            -diff_pair { set diffPair 1 }
            default { lappend names [lindex $args $i] }
        }
    }
    if {$direction ni {IN OUT INOUT}} { error "create_port: -direction IN, OUT or INOUT is required" }
    if {[llength $names] != ($diffPair ? 2 : 1)} { error "create_port: wrong number of port names: $names" }
    foreach name $names {
        if {[info exists ::ports($name)]} { error "\[Coretcl 2-2\] create_port: port '$name' exists already." }
    }
    foreach name $names {
        port $name DIRECTION $direction DIFF_PAIR [expr {$diffPair ? [lindex [lsearch -all -inline -not -exact $names $name] 0] : ""}]
        transcript "edit: create_port $direction $name"
    }
    return [join $names " "]
}

# ---------------------------------------------------------------------------------------------
# Design rules checks: rule decks of check names, and report_drc writing the design's report
# (drc_report <file> in the design file; a clean report otherwise).
array set drcDecks {default {NSTD-1 UCIO-1 PLDS-1 REQP-198 DPIP-1 RTSTAT-1}}
set drcReport ""
proc drc_report {file} { set ::drcReport $file }
proc create_drc_ruledeck {name} {
    if {[info exists ::drcDecks($name)]} { error "\[DRC 23-1\] rule deck '$name' exists already" }
    set ::drcDecks($name) {}
    transcript "edit: create_drc_ruledeck $name"
    return $name
}
proc delete_drc_ruledeck {name} {
    if {![info exists ::drcDecks($name)]} { error "\[DRC 23-2\] no rule deck '$name'" }
    unset ::drcDecks($name)
    transcript "edit: delete_drc_ruledeck $name"
    return ""
}
proc get_drc_ruledecks {args} {
    set found {}
    foreach p [dict get [parseQuery $args] patterns] {
        if {[info exists ::drcDecks($p)]} { lappend found $p }
    }
    return $found
}
proc get_drc_checks {args} {
    set q [parseQuery $args]
    set found {}
    if {[dict get $q hasOf]} {
        foreach deck [dict get $q of] {
            if {[info exists ::drcDecks($deck)]} { lappend found {*}$::drcDecks($deck) }
        }
    } else {
        foreach p [dict get $q patterns] {
            if {$p in $::drcDecks(default)} { lappend found $p }
        }
    }
    return [unique $found]
}
proc drcDeckArgs {command arguments} {
    set deck ""
    set checks {}
    for {set i 0} {$i < [llength $arguments]} {incr i} {
        switch -- [lindex $arguments $i] {
            -ruledeck { set deck [lindex $arguments [incr i]] }
            default { lappend checks {*}[lindex $arguments $i] }
        }
    }
    if {![info exists ::drcDecks($deck)]} { error "\[DRC 23-2\] $command: no rule deck '$deck'" }
    return [list $deck $checks]
}
proc add_drc_checks {args} {
    lassign [drcDeckArgs add_drc_checks $args] deck checks
    set ::drcDecks($deck) [unique [concat $::drcDecks($deck) $checks]]
    return ""
}
proc remove_drc_checks {args} {
    lassign [drcDeckArgs remove_drc_checks $args] deck checks
    set kept {}
    foreach check $::drcDecks($deck) {
        if {$check ni $checks} { lappend kept $check }
    }
    set ::drcDecks($deck) $kept
    return ""
}
proc report_drc {args} {
    set decks {}
    set file ""
    set name ""
    for {set i 0} {$i < [llength $args]} {incr i} {
        switch -- [lindex $args $i] {
            -name { set name [lindex $args [incr i]] }
            -ruledecks { set decks [lindex $args [incr i]] }
            -file { set file [lindex $args [incr i]] }
        }
    }
    if {$::sw(drcfail) > 0} {
        incr ::sw(drcfail) -1
        error "\[Vivado 12-1345\] report_drc failed: the design is being updated"
    }
    if {[llength $decks] == 0} { set decks default }
    set checks {}
    foreach deck $decks {
        if {![info exists ::drcDecks($deck)]} { error "\[DRC 23-2\] report_drc: no rule deck '$deck'" }
        lappend checks {*}$::drcDecks($deck)
    }
    transcript "edit: report_drc $name checks [join $checks { }]"
    if {$::sw(drcnoreport)} {
        set ::sw(drcnoreport) 0
        return ""
    }
    if {$::drcReport ne ""} {
        file copy -force $::drcReport $file
    } else {
        set chan [open $file w]
        puts $chan "Report DRC\n\nRuledeck: [join $decks { }]\nChecks found: [llength $checks]\nNo violations found."
        close $chan
    }
    return ""
}

# ---------------------------------------------------------------------------------------------
# The interpreter the received lines run in: Tcl's own commands and the Vivado ones above.
interp create vivado
# Object lists print as Vivado prints collections: names joined by blanks, without list quoting.
foreach command {get_cells get_nets get_pins get_ports get_package_pins get_sites get_designs
                 get_runs get_selected_objects} {
    interp alias vivado $command {} collection $command
}
proc collection {command args} { join [$command {*}$args] " " }
foreach command {get_hierarchy_separator set_param current_instance select_objects get_property
                 set_property create_net connect_net disconnect_net transcript reset_run launch_runs} {
    interp alias vivado $command {} $command
}
foreach command {get_drc_ruledecks get_drc_checks} {
    interp alias vivado $command {} collection $command
}
foreach command {create_cell update_design create_port create_drc_ruledeck delete_drc_ruledeck
                 add_drc_checks remove_drc_checks report_drc} {
    interp alias vivado $command {} $command
}
vivado eval {
    rename source tcl_source
    proc source {args} {
        if {[lindex $args 0] eq "-notrace"} { set args [lrange $args 1 end] }
        uplevel #0 [list tcl_source {*}$args]
    }
    rename puts tcl_puts
    # Vivado's console is the transcript here.
    proc puts {args} {
        if {[lindex $args 0] eq "-nonewline"} { set args [lrange $args 1 end] }
        if {[llength $args] == 1} { transcript "puts: [lindex $args 0]"; return }
        tcl_puts {*}$args
    }
    proc canary {} { transcript "CANARY RAN"; return canary }
}

if {$opt(design) ne ""} { source $opt(design) }

# ---------------------------------------------------------------------------------------------
# Switches.
proc resetSwitches {} {
    global sw
    array set sw {silent 0 late 0 error 0 errorPrefix "" split -1 pong "" garbage 0 crash 0 nopong 0 answer ""
                  hasAnswer 0 runfail 0 runhold 0 connectfail {} drcfail 0 drcnoreport 0}
}
resetSwitches
proc readSwitch {} {
    global sw listener
    if {[gets stdin line] < 0} {
        # The test that runs the stand-in has gone: so does the stand-in.
        if {[eof stdin]} { exit 0 }
        return
    }
    set words [split [string trim $line]]
    switch -- [lindex $words 0] {
        normal { resetSwitches }
        silent { set sw(silent) 1 }
        late { set sw(late) [lindex $words 1] }
        error { set sw(error) 1; set sw(errorPrefix) [join [lrange $words 1 end]] }
        split { set sw(split) [lindex $words 1] }
        pong { set sw(pong) [lindex $words 1] }
        garbage { set sw(garbage) 1 }
        crash { set sw(crash) 1 }
        nopong { set sw(nopong) 1 }
        refuse { catch {close $listener} }
        answer { set sw(answer) [join [lrange $words 1 end]]; set sw(hasAnswer) 1 }
        runfail { set sw(runfail) 1 }
        runhold { set sw(runhold) 1 }
        connectfail { lappend sw(connectfail) [join [lrange $words 1 end]] }
        drcfail { set sw(drcfail) [lindex $words 1] }
        drcnoreport { set sw(drcnoreport) 1 }
        default { puts "unknown switch $line"; flush stdout; return }
    }
    puts "ok $line"
    flush stdout
}

# ---------------------------------------------------------------------------------------------
# The line server.
proc writeBytes {chan bytes} {
    if {[catch {puts -nonewline $chan $bytes; flush $chan}]} { catch {close $chan} }
}
proc answer {chan result} {
    global sw
    set bytes "[encoding convertto utf-8 $result]\n"
    if {$sw(garbage)} {
        set sw(garbage) 0
        set bytes "  ok\xff\x00hidden\r\n"
    }
    set pong $sw(pong)
    set sw(pong) ""
    set split $sw(split)
    set sw(split) -1
    set first $bytes
    set rest ""
    if {$split >= 0} {
        set at [string first \n $bytes]
        set first [string range $bytes 0 $at]
        set rest [string range $bytes [expr {$at + 1}] end]
    }
    if {$pong eq "joined"} { set first "veldrix_pong\n$first" }
    set send [list apply {{chan pong first rest split} {
        if {$pong eq "split"} {
            writeBytes $chan "veldrix_pong\n"
            after 50 [list writeBytes $chan $first]
        } else {
            writeBytes $chan $first
        }
        if {$rest ne ""} {
            after [expr {$split + ($pong eq "split" ? 50 : 0)}] [list apply {{chan rest} {
                writeBytes $chan $rest
                transcript "event sent the rest"
            }} $chan $rest]
        }
    }} $chan $pong $first $rest $split]
    {*}$send
}
proc serve {chan id} {
    global sw
    if {[catch {gets $chan line} n] || $n < 0} {
        if {[catch {eof $chan} atEnd] || $atEnd} {
            transcript "event conn$id: closed"
            catch {close $chan}
        }
        return
    }
    set line [encoding convertfrom utf-8 $line]
    transcript "conn$id: $line"
    if {$line eq "veldrix_ping"} {
        if {!$sw(nopong)} { writeBytes $chan "veldrix_pong\n" }
        return
    }
    if {$sw(crash)} { transcript "event crash"; exit 3 }
    if {$line eq "close_server"} {
        transcript "event conn$id: server closed"
        catch {close $chan}
        return
    }
    if {$sw(silent)} { return }
    if {$sw(late) > 0} {
        set delay $sw(late)
        set sw(late) 0
        after $delay
        transcript "event conn$id: busy for $delay ms"
    }
    if {$sw(hasAnswer)} {
        set sw(hasAnswer) 0
        answer $chan $sw(answer)
        return
    }
    if {$sw(error) && [string equal -length [string length $sw(errorPrefix)] $sw(errorPrefix) $line]} {
        set sw(error) 0
        answer $chan "ERROR: injected failure"
        return
    }
    set code [catch {vivado eval $line} result]
    # A "return" at the top of a line ends it with its value, as in Vivado's console.
    if {$code == 1} {
        set result "ERROR: [string map {\n " "} $result]"
    }
    answer $chan $result
}
set connections 0
proc accept {chan addr port} {
    set id [incr ::connections]
    transcript "event conn$id: accepted from $addr"
    fconfigure $chan -translation binary -buffering full -blocking 0
    fileevent $chan readable [list serve $chan $id]
}

set listener [socket -server accept -myaddr 127.0.0.1 $opt(port)]
puts "port [lindex [fconfigure $listener -sockname] 2]"
flush stdout
fileevent stdin readable readSwitch
vwait forever
