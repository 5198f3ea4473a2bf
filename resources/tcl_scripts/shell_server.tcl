# Start script of the private Vivado: turns it into a line server for the program that started it.
# The program puts "set clientIpAddress" and "set clientPortNr" in front of this text: the address
# and port of its hand-shake server, which learns the port of this server from one line.
#
# Both servers are on 127.0.0.1, and this one serves the first connection only: it takes no
# other client once the program's is there. Each received line is evaluated in the global
# interpreter and answered with one line: its result, or "ERROR: " and the error message.

proc veldrix_accept {chan addr port} {
    global veldrix_server veldrix_client
    if {[info exists veldrix_client] || $addr ne "127.0.0.1"} {
        puts "Refused connection from $addr port $port"
        close $chan
        return
    }
    puts "Accept connection from $addr port $port"
    set veldrix_client "$addr:$port"
    catch {close $veldrix_server}
    # Full buffering and one flush a reply: a result of several lines leaves in one write, so the
    # program never takes its first lines for the whole reply.
    fconfigure $chan -buffering full -buffersize 1048576 -translation lf
    fileevent $chan readable [list veldrix_line $chan]
}

proc veldrix_line {chan} {
    global veldrix_client
    if {[catch {gets $chan line} count] || $count < 0} {
        if {[catch {eof $chan} atEnd] || $atEnd || $count < 0} {
            catch {close $chan}
            puts "Closed connection $veldrix_client"
            exit
        }
        return
    }
    puts $line
    if {[catch {uplevel #0 $line} result]} {
        set result "ERROR: $result"
    }
    if {[catch {puts $chan $result; flush $chan}]} {
        catch {close $chan}
        exit
    }
}

set veldrix_server [socket -server veldrix_accept -myaddr 127.0.0.1 0]
set serverPortNr [lindex [fconfigure $veldrix_server -sockname] end]
puts "Started TCP server on port $serverPortNr"

set veldrix_handshake [socket $clientIpAddress $clientPortNr]
puts $veldrix_handshake $serverPortNr
flush $veldrix_handshake
close $veldrix_handshake

vwait forever
