# Help for the procedures of the VELDRIX Dashboard script pack. The texts come from
# VeldrixTclHelpText.txt beside this file: one line per procedure, three fields separated by
# tabs (name, short help, long help); a "\" in the long help separates two printed lines.
# A procedure whose parameter takes a few values names them in a line of its long help,
# "<parameter>: a, b or c" (a range of numbers as "1 to 8"), followed by "; " and a remark where
# other values are taken too ("any other value ..."); a procedure that answers one of a few values
# names them in a line "Answers: a, b or c". Its short help, when it ends with a list of values in
# brackets, lists the same ones. The suites hold every procedure to what these lines name.

set myLocation [file normalize [info script]]
set file_path [file dirname $myLocation]

# Without a procedure name: the short help of every procedure. With a name: its long help,
# printed line by line.
proc help {{procname -1}} {
    if {$procname eq "-1"} {
        return [arrayval ::shorthelptext]
    }
    if {[info exists ::helptext($procname)]} {
        foreach line [split $::helptext($procname) "\\"] {
            puts $line
        }
        return
    }
    return "*** Procedure does not exist"
}

# Every procedure with its long help, one printed line per "\"-separated piece; the pieces after
# the first stand below it, under the start of the text.
proc fullhelp {} {
    set width 0
    foreach name [array names ::helptext] {
        if {[string length $name] > $width} {
            set width [string length $name]
        }
    }
    set indent "\n[string repeat { } [expr {$width + 3}]]"
    foreach name [array names ::helptext] {
        set lines($name) [join [split $::helptext($name) "\\"] $indent]
    }
    return [arrayval lines]
}

# The entries of the caller's array whose names match the pattern, one "name : value" line
# each, names aligned, in sorted order.
proc arrayval {array {pattern *}} {
    upvar 1 $array a
    if {![array exists a]} {
        error "\"$array\" isn't an array"
    }
    set names [array names a $pattern]
    set max 0
    foreach name $names {
        if {[string length $name] > $max} {
            set max [string length $name]
        }
    }
    set lines {}
    foreach name $names {
        lappend lines [format "%-*s : %s" $max $name $a($name)]
    }
    return [join [lsort $lines] "\n"]
}

proc addhelp {procname text} {
    set ::helptext($procname) $text
}

proc addshorthelp {procname text} {
    set ::shorthelptext($procname) $text
}

# Reads the help text file; lines without a procedure name (the end of the file) are passed over.
proc populatehelp {filename} {
    set file [open $filename r]
    set content [read $file]
    close $file
    foreach line [split $content "\n"] {
        set fields [split $line "\t"]
        set name [lindex $fields 0]
        if {$name eq ""} {
            continue
        }
        addhelp $name [lindex $fields 2]
        addshorthelp $name [lindex $fields 1]
    }
}

populatehelp $file_path/VeldrixTclHelpText.txt
