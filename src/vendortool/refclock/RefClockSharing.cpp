/*
 * Finds out whether the reference clock pin chosen in the link settings is already used by the
 * user's design, and writes the Tcl that uses the user's clock buffer in that case.
 * IsRefClockShared gets the pin from the device database through RefClockPin and asks Vivado for
 * its port through RefClockPort. AppendSharedClockTcl sends nothing: it joins the constant script
 * fragments, whose order matters because later ones read Tcl variables set by earlier ones.
 */
#include "vendortool/refclock/RefClockSharing.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPin.h"
#include "devices/FpgaPinGroup.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "project/CfgDBLinkSettings.h"
#include "vendortool/link/VivadoIntf.h"


namespace {

constexpr int kRefClockPinType = 2;

// The part of the section both device generations share before their own search.
const char *const kSharedStart =
    "set refclk_shared 0\n"
    "set odiv2_used    0\n"
    "set odiv2_ratio   0\n"
    "\n"
    "# check if reference clock is shared (used in user design)\n"
    "# if the clock is shared, search for the output net of the reference clock\n"
    "# buffer (O and ODIV2 output pins)\n"
    "set refclk_port [get_ports -quiet -of_objects [get_package_pins $refclk_pin]]\n"
    "puts \"refclk_port = $refclk_port\"\n"
    "if {[llength $refclk_port] > 0} {\n"
    "   puts \"Reference clock is shared with user design\"\n"
    "   puts \"No clock buffer is inserted in Veldrix IP.\"\n"
    "   puts \"Output of user clock buffer is used\"\n"
    "   set refclk_shared 1\n"
    "\n";

// Fills the "%1" in both search fragments, as the body of their test for an empty buffer list. Its
// return ends the script there with an ERROR text, so the steps after it do not run.
const char *const kNoBuffer =
    "      puts \"!!!! ERROR : User constrained pin $refclk_pin is not connected to any clock buffer.\"\n"
    "      puts \"!!!! ERROR : If reference clock is not used in user's design, then the constraint must be removed\"\n"
    "      return \"ERROR: connecting reference clock failed: no user clock buffer\"\n";

// 7-series: the user's IBUFDS_GTE is the one whose input is on the net of the pin's input buffer.
const char *const kSeries7Search =
    "   # search for clock net name going out of input buffer\n"
    "   set ibuf_site  [get_property LOC [get_ports $refclk_port]]\n"
    "   set ibuf_cell  [get_cells -of_objects [get_sites $ibuf_site]]\n"
    "   set ibuf_pin [get_pins -of_objects [get_cells $ibuf_cell] -filter {NAME=~*O}]\n"
    "   set ibuf_net [lsort [get_nets -of_objects [get_pins $ibuf_pin] -segments]]\n"
    "\n"
    "   # search for the user's reference clock buffer: the IBUFDS_GTE whose input is on the\n"
    "   # same net\n"
    "   set buf_cell_list [get_cells -hierarchical -regexp -nocase -filter {REF_NAME=~IBUFDS_GTE.*}]\n"
    "   if {[llength $buf_cell_list] == 0} {\n"
    "%1"
    "   }\n"
    "   foreach buf_cell $buf_cell_list {\n"
    "      set curr_net [lsort [get_nets -of_objects [get_pins -of_objects [get_cells $buf_cell] -regexp -nocase -filter {NAME=~.*I}] -segments]]\n"
    "      if {$curr_net == $ibuf_net} {\n"
    "         set buf_pin [get_pins -of_objects [get_cells $buf_cell] -regexp -nocase -filter {NAME=~.*O}]\n"
    "         set buf_net [get_nets -quiet -of_objects [get_pins $buf_pin]]\n"
    "         if {[llength $buf_net] == 0} {\n"
    "            puts \"WARNING: IBUFDS_GTE.O output net not found: $buf_cell\"\n"
    "            puts \"WARNING: Using output IBUFDS_GTE.ODIV2\"\n"
    "            set odiv2_pin [get_pins -of_objects [get_cells $buf_cell] -regexp -nocase -filter {NAME=~.*ODIV2}]\n"
    "            set odiv2_net [get_nets -quiet -of_objects [get_pins $odiv2_pin]]\n"
    "            set odiv2_used 1\n"
    "            set odiv2_ratio 2\n"
    "         } else {\n"
    "            puts \"IBUFDS_GTE output net found: $buf_net\"\n"
    "            set odiv2_net $buf_net\n"
    "            set odiv2_used 0\n"
    "            set odiv2_ratio 1\n"
    "         }\n"
    "         break\n"
    "      }\n"
    "   }\n";

// UltraScale: the user's IBUFDS_GTE is on the port's net; the core's divider comes from the
// transceiver package written beside the scripts folder.
const char *const kUltraScaleSearch =
    "   proc find_parameter_value {src_file param_name} {\n"
    "      set param_value -1\n"
    "      set script_path [file dirname [file normalize [info script]]]\n"
    "      set src_path $script_path/../src\n"
    "      set src_file_path $src_path/$src_file\n"
    "      if {[file exists $src_file_path]} {\n"
    "         set fp [open $src_file_path r]\n"
    "         while {[gets $fp line] >= 0} {\n"
    "            if {[string first $param_name $line] >= 0} {\n"
    "               set first [string first \"=\" $line]\n"
    "               set last [string first \";\" $line]\n"
    "               if {($first > 0) && ($last > 0)} {\n"
    "                  set param_value [string trim [string range $line $first $last] \" =;\"]\n"
    "               }\n"
    "               break\n"
    "            }\n"
    "         }\n"
    "         close $fp\n"
    "      } else {\n"
    "         puts \"source file not found: $src_file_path\"\n"
    "      }\n"
    "      return $param_value\n"
    "   }\n"
    "\n"
    "   set odiv2_ratio   [find_parameter_value gt_pkg.vhd c_GT_REF_CLK_DIV_RATIO]\n"
    "   if {($odiv2_ratio<1) || ($odiv2_ratio>2)} {\n"
    "      puts \"!!!! ERROR : unable to retrieve c_GT_REF_CLK_DIV_RATIO value ($odiv2_ratio).\"\n"
    "      return \"ERROR: Unable to determine expected reference clock divider.\"\n"
    "   }\n"
    "   set buf_site [get_property LOC [get_ports $refclk_port]]\n"
    "   puts \"Reference clock site : $buf_site\"\n"
    "   set buf_cell [get_cells -of_objects [get_nets -of_objects [get_ports $refclk_port] -segments] -regexp -filter {REF_NAME=~IBUFDS_GTE[2-9] && IS_PRIMITIVE==1}]\n"
    "   if {[llength $buf_cell] == 0} {\n"
    "%1"
    "   } elseif {[llength $buf_cell] > 1} {\n"
    "      puts \"!!!! ERROR : pin $refclk_pin is connected to more than one input buffer: $buf_cell.\"\n"
    "      puts \"!!!! ERROR : Unable to select the correct clock buffer\"\n"
    "      return \"ERROR: connecting reference clock failed: too many input clock buffer\"\n"
    "   }\n"
    "   puts \"Reference clock buffer cell : $buf_cell\"\n"
    "   set buf_pin  [get_pins -of_objects [get_cells $buf_cell] -filter {NAME=~*O}]\n"
    "   set buf_net  [get_nets -of_objects [get_pins $buf_pin]]\n"
    "   puts \"buf_net_o = $buf_net\"\n";

// Needs buf_net and buf_pin from the search before it. When the O pin drives no net, veldrix_buf_o
// is created and connected to it, so that buf_net refers to a net on both paths.
const char *const kOutputO =
    "\n"
    "   # check if O output is used\n"
    "   if {[llength $buf_net] > 0} {\n"
    "      set o_used  1\n"
    "   } else {\n"
    "      puts \"Output O of clock buffer is not used by user design\"\n"
    "      set o_used  0\n"
    "      set buf_net_name veldrix_buf_o\n"
    "      create_net $buf_net_name\n"
    "      set buf_net [get_nets $buf_net_name]\n"
    "      set res [connect_net -hier -net $buf_net -objects $buf_pin]\n"
    "      puts \"O net created\"\n"
    "   }\n"
    "\n";

// UltraScale only: ODIV2, and the core's BUFG_GT driven by the user's BUFG_GT_SYNC.
const char *const kUltraScaleOdiv2 =
    "   set odiv2_pin [get_pins -of_objects [get_cells $buf_cell] -filter {NAME=~*ODIV2}]\n"
    "   set odiv2_net [get_nets -of_objects [get_pins $odiv2_pin]]\n"
    "   if {[llength $odiv2_net] > 0} {\n"
    "      puts \"buf_net_odiv2 = $odiv2_net\"\n"
    "      set odiv2_used 1\n"
    "      set buf_param [get_property REFCLK_HROW_CK_SEL [get_cells $buf_cell]]\n"
    "      set odiv2_err 0\n"
    "      if {([string first 00 $buf_param] > 0) && ($odiv2_ratio==1)} {\n"
    "         puts \"ODIV2 output matches the reference clock\"\n"
    "      } elseif {([string first 01 $buf_param] > 0) && ($odiv2_ratio==2)} {\n"
    "         puts \"ODIV2 output equals reference clock divided by 2\"\n"
    "      } else {\n"
    "         puts \"ODIV2 settings makes its usage impossible (REFCLK_HROW_CK_SEL=$buf_param)\"\n"
    "         set odiv2_err 1\n"
    "         return \"ERROR: IP insertion impossible due to ODIV2 parameter mismatch.\"\n"
    "      }\n"
    "      if {$odiv2_err == 0} {\n"
    "         set bufg_sync_list [get_cells -hierarchical -filter {REF_NAME=~BUFG_GT_SYNC}]\n"
    "         set bufg_sync_found 0\n"
    "         set odiv2_err 0\n"
    "         foreach bufg_sync $bufg_sync_list {\n"
    "            set curr_net [get_nets -of_objects [get_pins -of_objects [get_cells $bufg_sync] -regexp -nocase -filter {NAME=~.*CLK}]]\n"
    "            if {$curr_net == $odiv2_net} {\n"
    "               set bufg_sync_nets [concat [get_nets -quiet -of_objects [get_pins -of_objects [get_cells $bufg_sync] -regexp -nocase -filter {NAME=~.*CESYNC}]] [get_nets -quiet -of_objects [get_pins -of_objects [get_cells $bufg_sync] -regexp -nocase -filter {NAME=~.*CLRSYNC}]]]\n"
    "               if {[llength $bufg_sync_nets] == 2} {\n"
    "                  set bufg_sync_found 1\n"
    "                  puts \"All BUFG_GT_SYNC nets found : $bufg_sync_nets\"\n"
    "               } else {\n"
    "                  puts \"ERROR : BUFG_GT_SYNC nets missing: $bufg_sync_nets\"\n"
    "                  set odiv2_err -1\n"
    "               }\n"
    "               break\n"
    "            }\n"
    "         }\n"
    "         if {$bufg_sync_found == 1} {\n"
    "            set bufg_gt_list [get_cells -hierarchical -filter {REF_NAME=~BUFG_GT}]\n"
    "            set init_bufg_gt {}\n"
    "            foreach bufg_gt $bufg_gt_list {\n"
    "               if {[regexp -nocase {u_lnk/u_gt/u_init_clk} $bufg_gt]} { lappend init_bufg_gt $bufg_gt }\n"
    "            }\n"
    "            if {[llength $init_bufg_gt] == 0} {\n"
    "               puts \"ERROR : BUFG_GT cells NOT found\"\n"
    "               set odiv2_err -1\n"
    "            } elseif {[llength $init_bufg_gt] == 1} {\n"
    "               set bufg_gt_pins [concat [get_pins -of_objects [get_cells $init_bufg_gt] -regexp -nocase -filter {NAME=~.*CE}] [get_pins -of_objects [get_cells $init_bufg_gt] -regexp -nocase -filter {NAME=~.*CLR}]]\n"
    "               puts \"BUFG_GT pins found : $bufg_gt_pins\"\n"
    "               puts \"Disconnecting pins from BUFG_GT_SYNC module in Veldrix IP.\"\n"
    "               disconnect_net -prune -pinlist $bufg_gt_pins\n"
    "               puts \"Connecting pins to BUF_GT_SYNC in user's design.\"\n"
    "               for {set i 0} {$i < 2} {incr i} {\n"
    "                  set shared_net [lindex $bufg_sync_nets $i]\n"
    "                  set shared_pin [lindex $bufg_gt_pins $i]\n"
    "                  connect_net -hier -net $shared_net -objects $shared_pin\n"
    "               }\n"
    "            } else {\n"
    "               puts \"ERROR : too many BUFG_GT cells found : $init_bufg_gt\"\n"
    "               set odiv2_err -1\n"
    "            }\n"
    "         }\n"
    "      }\n"
    "   } else {\n"
    "      puts \"Output ODIV2 of clock buffer is not used by user design\"\n"
    "      set odiv2_used  0\n"
    "      if {$odiv2_ratio==1} {\n"
    "         set_property REFCLK_HROW_CK_SEL 2'b00 [get_cells $buf_cell]\n"
    "         puts \"ODIV2 ratio set to 1\"\n"
    "      } else {\n"
    "         set_property REFCLK_HROW_CK_SEL 2'b01 [get_cells $buf_cell]\n"
    "         puts \"ODIV2 ratio set to 2\"\n"
    "      }\n"
    "      set odiv2_net_name $buf_net\n"
    "      append odiv2_net_name _odiv2\n"
    "      create_net $odiv2_net_name\n"
    "      set odiv2_net [get_nets $odiv2_net_name]\n"
    "      set res [connect_net -hier -net $odiv2_net -objects $odiv2_pin]\n"
    "      puts \"ODIV2 net created\"\n"
    "   }\n";

} // namespace

// The settings, database and link are used later without a null test, so they must be valid
// whenever the methods are called.
RefClockSharing::RefClockSharing(const CfgDBLinkSettings *linkSettings, FpgaDb *database,
                                 VivadoIntf *link, QObject *parent)
    : QObject(parent), m_linkSettings(linkSettings), m_database(database), m_link(link)
{
}

// Goes from family to part to the pin group of the clock's bank to the pin, each step taken only
// if the one before found something. A miss at any level gives an empty string, which
// IsRefClockShared checks before it asks Vivado.
QString RefClockSharing::RefClockPin() const
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    FpgaFamily *family = m_database->FindFamily(fpga->Family());
    Fpga *part = family ? family->FindPart(fpga->Part(), false) : nullptr;
    FpgaPinGroup *group = part ? part->MgtPinGroup(m_linkSettings->RefClock()->Bank()) : nullptr;
    const FpgaPin *pin =
        group ? FindMgtPin(*group, kRefClockPinType, m_linkSettings->RefClock()->RefClock(), 0) : nullptr;
    return pin ? pin->Location() : QString();
}

int RefClockSharing::RefClockPort(const QString &pin, QString *port)
{
    // A pin in use gives the name of its port; "-" stands for a pin without one. With -quiet,
    // get_ports returns an empty result instead of raising an error, so the else branch is
    // reached. When the script fails, the port string receives the link's reply, from which the
    // caller takes the reason.
    const QString script =
        QStringLiteral("set refclk_port [get_ports -quiet -of_objects [get_package_pins %1]]\n"
                       "\n"
                       "if {[llength $refclk_port] > 0} {\n"
                       "   return $refclk_port\n"
                       "} else {\n"
                       "   return \"-\"\n"
                       "}\n")
            .arg(TclQuote(pin));
    return m_link->SourceText(script, port);
}

// False covers two cases: the pin has no port in the user's design, or the question could not be
// answered because of the link, the design, the database or the script.
bool RefClockSharing::IsRefClockShared()
{
    if (!m_link->CheckLink(false))
        return false;
    if (!m_link->CheckSynthesizedDesign())
        return false;
    const QString pin = RefClockPin();
    if (pin.isEmpty()) {
        emit Log(tr("The reference clock pin of bank %1 is not in the device database: it is taken as "
                    "not shared with the user design.")
                     .arg(m_linkSettings->RefClock()->Bank()),
                 1, false);
        return false;
    }
    QString port;
    const int code = RefClockPort(pin, &port);
    // The code has to be tested before the text: after a failure port may hold an error message,
    // which the last line would take for a port name and report as a shared clock.
    if (code != 0) {
        const QString reason = port.startsWith(QLatin1String(VivadoIntf::ErrorPrefix))
                                   ? port
                                   : ReturnMessages::instance()->GetMessage(quint32(code));
        emit Log(tr("Could not ask Vivado whether reference clock pin %1 is used by the user design "
                    "(%2): it is taken as not shared.")
                     .arg(pin, reason),
                 1, false);
        return false;
    }
    // An empty reply counts as no port, just like the "-" of the script.
    return !port.isEmpty() && port != QLatin1String("-");
}

// The Tcl written here sets refclk_shared, odiv2_used and odiv2_ratio in every case, but buf_net
// and odiv2_net only for a shared clock. Tcl that follows has to test refclk_shared before it
// reads those two.
void RefClockSharing::AppendSharedClockTcl(QString &script) const
{
    // On 7-series the Tcl compares the net behind the pin's input buffer with the input net of
    // each IBUFDS_GTE. Both segment lists are sorted first, since the same segments in another
    // order would count as different. If the matching buffer's O output has a net, that net
    // becomes odiv2_net with ratio 1; if not, the ODIV2 net is taken with ratio 2.
    const bool series7 = m_linkSettings->Fpga()->IsSeries7();
    script += QStringLiteral("# Default values\n");
    // The semicolon is needed: Tcl takes "#" as a comment only where a command can begin, and
    // would otherwise read the words after it as further arguments of set.
    script += QStringLiteral("set refclk_pin %1      ; # selected reference clock pin\n").arg(TclQuote(RefClockPin()));
    // This fragment opens the "if" for a port that was found and leaves it open. The fragments
    // after it form the body, so a pin without a port skips them and refclk_shared stays 0.
    script += QLatin1String(kSharedStart);
    // The UltraScale search reads the divider from gt_pkg.vhd, in the src folder beside the folder
    // of the running script. It takes the text between "=" and ";" on the first line with the
    // constant's name, so ":= 2;" gives 2. A missing file or constant gives -1, which fails the
    // test for 1 or 2 and ends the script. Exactly one buffer must be found to go on.
    script += QString::fromLatin1(series7 ? kSeries7Search : kUltraScaleSearch).arg(QLatin1String(kNoBuffer));
    script += QLatin1String(kOutputO);
    // A used ODIV2 must match the core's divider: "2'b00" goes with ratio 1 and "2'b01" with ratio
    // 2, else the script returns an ERROR text. If a matching BUFG_GT_SYNC is found, the core's
    // BUFG_GT pins move to its nets, paired by position: CE with CESYNC, CLR with CLRSYNC. An
    // unused ODIV2 is set to the ratio and gets a new net named after buf_net, such as
    // veldrix_buf_o_odiv2, so this part must follow the one that ensures buf_net.
    if (!series7)
        script += QLatin1String(kUltraScaleOdiv2);
    // Closes the "if" opened by kSharedStart; a further fragment for the shared case has to go
    // before it.
    script += QStringLiteral("}\n\n");
}
