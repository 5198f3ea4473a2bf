/*
 * Drives a running Vivado through generated Tcl scripts that check a design, insert the debug
 * core's netlist as a cell and wire that cell to the design's nets, clocks and ports. A script
 * passes through one cycle: OpenScript starts it, the Write... methods append text, RunScript
 * commits and sources it, and CloseScript releases it. The script stream, its file and its path
 * are shared members, so one script is open at a time and the writers must run between opening and
 * running. CheckConfiguration runs CheckProbe.tcl in the netlist flow; Insert runs InsertIp.tcl
 * and then ConnectProbe.tcl, whose connections rely on the cell made by the first. Scripts signal
 * failure with a result beginning with "ERROR:", which comes back through the link's last reply
 * and is logged by ReportToolFailure.
 */
#include "insertion/vivado/insert/IPInsertXil.h"

#include "devices/FpgaDb.h"
#include "foundation/files/WholeFileDevice.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBImplementation.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"
#include "vendortool/link/TclConsole.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/refclock/RefClockSharing.h"

#include <QTextStream>

namespace {

// Goes into the title and the printed lines of InsertIp.tcl; the cell itself is named by
// InstanceName().
const QString IpName = QStringLiteral("VELDRIX IP");
// Base name of the netlist taken when Insert gets an empty path: <folder>/vdr_top.edf.
const QString DefaultNetlist = QStringLiteral("vdr_top");

// A value as one Tcl word in braces where braces keep it as it is (filter expressions and net
// names are written braced); otherwise quoted.
QString Braced(const QString &value)
{
    // A value that TclQuote hands back unchanged has nothing to protect, so plain braces are
    // added: clk_in becomes {clk_in}. A changed value is already one complete Tcl word, and braces
    // around it would make the quoting part of the text.
    const QString quoted = TclQuote(value);
    return quoted == value ? QLatin1Char('{') + value + QLatin1Char('}') : quoted;
}

// The text of a value inside a double-quoted Tcl string: every character that Tcl substitutes
// there is escaped.
QString InQuotes(const QString &value)
{
    // Example: data[3] becomes data\[3\]; without the backslashes Tcl would run "3" as a command
    // inside the string. Line breaks become the two characters \n or \r, which keeps the string on
    // one script line while Tcl still turns them back into breaks.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
        case '"':
        case '$':
        case '[':
        case ']':
            out += QLatin1Char('\\');
            out += c;
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// "{ a b c }" items as one list, each item quoted: the text of the scripts' "set x { ... }" lines.
QString ListItems(const QStringList &items)
{
    // The trailing blank separates the last item from the closing brace: items a and b give "{ a b
    // }". No items give "{ }", an empty Tcl list that the script's loops pass over.
    return items.isEmpty() ? QString() : TclList(items) + QLatin1Char(' ');
}

// A connection that must succeed: on failure the script ends with a result the link takes as an
// error, before anything after it (the tie-off above all) runs.
QString CheckedConnect(const QString &indent, const QString &net, const QString &object, const QString &what)
{
    // net and object are names of Tcl variables without the dollar sign, so "net_name" and
    // "probe_name" give "connect_net -hier -net $net_name -objects $probe_name". The catch stores
    // Vivado's message in res, whose line breaks are turned into blanks so that the result stays
    // on one line. The return stands at script level, outside any proc, and so ends the whole
    // script.
    return indent + QStringLiteral("if {[catch {connect_net -hier -net $%1 -objects $%2} res]} {\n").arg(net, object)
           + indent + QStringLiteral("   puts \"!!!! ERROR : VELDRIX IP connecting probe failed !!!!\"\n")
           + indent
           + QStringLiteral("   return \"ERROR: connecting probe failed: %1 $%2 to $%3: [string map {\"\\n\" \" \"} $res]\"\n")
                 .arg(what, net, object)
           + indent + QStringLiteral("}\n");
}

} // namespace

IPInsertXil::IPInsertXil() = default;

// A script still open at destruction is committed under its name rather than dropped.
IPInsertXil::~IPInsertXil()
{
    CloseScript();
}

// The former link is disconnected first; otherwise its lines would keep arriving in this log, and
// setting the same link twice would log each line twice. Null is accepted: steps that need Vivado
// then return TclConsole::Disconnected.
void IPInsertXil::SetVivadoIntf(VivadoIntf *vivado)
{
    if (m_vivado)
        disconnect(m_vivado, &VivadoIntf::Log, this, &IpInsertBase::Log);
    m_vivado = vivado;
    if (m_vivado)
        connect(m_vivado, &VivadoIntf::Log, this, &IpInsertBase::Log);
}

// Flow 0 is the flow in which nets can be looked up in the design; the probe check, the clock
// check and the check of the implementation run in CheckConfiguration depend on it.
bool IPInsertXil::IsNetlistFlow() const
{
    return m_project->Flow() == 0;
}

QString IPInsertXil::InstanceName() const
{
    return m_runInsertion->IpInstanceName();
}

QString IPInsertXil::WrapperName() const
{
    return QStringLiteral("%1_wrapper").arg(InstanceName());
}

// Text is dropped silently when no script is open, so the writers need no check of their own;
// RunScript then returns ScriptFailed for the missing stream.
void IPInsertXil::Write(const QString &text)
{
    if (m_stream)
        *m_stream << text;
}

// ------------------------------------------------------------------------------------------------
// Scripts

quint32 IPInsertXil::OpenScript(const QString &name)
{
    // Closes a script left open by an earlier step before the path is changed, as that script's
    // file and stream are about to be replaced.
    CloseScript();
    m_scriptPath = QStringLiteral("%1/scripts/%2").arg(Folder(), name);
    // The script takes its name only once written whole, just before the tool sources it.
    m_scriptFile.reset(new WholeFileDevice(m_scriptPath));
    // The message is built before the file object is released, because ScriptFailure reads the
    // error text from it. After a failure neither stream nor file is left, so later writes do
    // nothing.
    if (!m_scriptFile->open(QIODevice::WriteOnly | QIODevice::Text)) {
        EmitLog(ReturnMessages::instance()->GetMessageWithId(ScriptFailed, ScriptFailure()), 2, true);
        m_scriptFile.reset();
        return ScriptFailed;
    }
    m_stream.reset(new QTextStream(m_scriptFile.get()));
    // Must precede the first write: the stream would otherwise encode with the locale's codec, and
    // net names outside ASCII could reach Vivado altered.
    m_stream->setCodec("UTF-8");
    return 0;
}

// Returns 0 when the script was sourced without error, ScriptFailed when it could not be written,
// and otherwise the link's code. reply may be null and is filled only on a failure of the tool.
// The script stays open for CloseScript, which callers run on success and failure alike.
quint32 IPInsertXil::RunScript(QString *reply)
{
    if (!m_stream)
        return ScriptFailed;
    // The text stream buffers; without the flush the end of the script could be missing from the
    // committed file.
    m_stream->flush();
    if (!m_scriptFile->Commit()) {
        EmitLog(ReturnMessages::instance()->GetMessageWithId(ScriptFailed, ScriptFailure()), 2, true);
        return ScriptFailed;
    }
    // Sourcing comes after the commit because the file has its final name only from then on. A
    // missing link counts as disconnected, though the script has been written and can still be
    // read in the work folder.
    const qint32 rc = m_vivado ? m_vivado->SourceScript(m_scriptPath) : TclConsole::Disconnected;
    if (rc != 0 && reply && m_vivado)
        *reply = m_vivado->LastReply();
    return quint32(rc);
}

// Needs m_scriptFile to be set, as it is dereferenced for the error text; call it before the file
// is reset.
QString IPInsertXil::ScriptFailure() const
{
    return QStringLiteral("Cannot write %1: %2.").arg(m_scriptPath, m_scriptFile->errorString());
}

// The stream goes before the file: destroying a QTextStream flushes what it still holds into its
// device, and that text must be there before the commit. With nothing open the call does nothing,
// so it can be repeated.
void IPInsertXil::CloseScript()
{
    // A script that was not run still takes its name, for whoever looks at the work folder.
    m_stream.reset();
    if (m_scriptFile && m_scriptFile->isOpen())
        m_scriptFile->Commit();
    m_scriptFile.reset();
}

// Logs the link's last command and reply with the text for code, so it must run before another
// command replaces them. splitJoints is for the check script, which joins its lines with " - ".
void IPInsertXil::ReportToolFailure(quint32 code, bool splitJoints)
{
    QString reply = m_vivado ? m_vivado->LastReply() : QString();
    if (splitJoints) {
        // Undoes the joining done in CheckResult: "nets: - a - b -" becomes one name per line. The
        // second replacement catches a joint that has lost its trailing blank, as the last one
        // does when the reply is trimmed; in the opposite order it would leave a stray blank at
        // the start of every name.
        reply.replace(QLatin1String(" - "), QLatin1String("\n"));
        reply.replace(QLatin1String(" -"), QLatin1String("\n"));
    }
    EmitLog(ToolErrorText(code, m_vivado ? m_vivado->LastCommand() : QString(), reply), 2, true);
}

// ------------------------------------------------------------------------------------------------
// Configuration check

quint32 IPInsertXil::CheckConfiguration()
{
    // The step goes through the base class's check, then the script, then the implementation run.
    // rc and m_cancelled are tested before each stage, so the first failure or a cancellation
    // skips the rest, while EndCheckStep is reached on all paths.
    StartStep(uint(CheckConfigurationStepId.load()));
    EmitLog(QStringLiteral("Checking configuration..."), 0);
    emit ProgressUpdate(StepId(), ProgressBusy);

    quint32 rc = IPInsert::CheckConfiguration();
    if (IsNetlistFlow()) {
        if (rc == 0 && !m_cancelled)
            rc = OpenScript(QStringLiteral("CheckProbe.tcl"));
        // Asked from Vivado before the two checks are written. Without a link the row fails here,
        // with the script opened but still empty.
        if (rc == 0 && !m_cancelled)
            rc = m_vivado ? quint32(m_vivado->GetHierarchySeparator(&m_separator)) : quint32(TclConsole::Disconnected);
        if (rc == 0 && !m_cancelled) {
            // The order matters: the probe check sets the counters that the clock check goes on
            // using, and the clock check writes the final "return 0".
            WriteProbeCheck();
            WriteClockCheck();
        }
        // Whatever the reason, a failed run becomes CheckFailed; the details, such as the nets not
        // found, are taken from the link's last reply by ReportToolFailure.
        if (rc == 0 && !m_cancelled && RunScript() != 0)
            rc = CheckFailed;
        CloseScript();
        // Comes before CheckImplementation, whose own command would replace the last reply. A
        // failure of that later check is therefore not logged here.
        if (rc != 0 && !m_cancelled)
            ReportToolFailure(rc, true);
        if (rc == 0 && !m_cancelled)
            rc = CheckImplementation();
    }

    return EndCheckStep(rc);
}

// Asks Vivado for the configured run, restricted to implementation runs. An empty reply to a
// successful command means that no such run exists. With the implementation option off there is
// nothing to look for and the result is 0.
quint32 IPInsertXil::CheckImplementation()
{
    if (!m_implementation->Enable())
        return 0;
    const QString run = m_implementation->Current();
    if (run.isEmpty())
        return NoImplementation;
    if (!m_vivado)
        return quint32(TclConsole::Disconnected);
    QString reply;
    const qint32 rc =
        m_vivado->Execute(QStringLiteral("get_runs %1 -filter {IS_IMPLEMENTATION==1}").arg(TclQuote(run)), &reply, -1);
    if (rc != 0)
        return quint32(rc);
    if (reply.isEmpty()) {
        EmitLog(ReturnMessages::instance()->GetMessageWithId(ImplementationNotFound), 2, true);
        return ImplementationNotFound;
    }
    return 0;
}

// Compares the part of the open Vivado project with the part configured here. The comparison is
// exact, so parts that differ only in their speed grade do not match.
quint32 IPInsertXil::CheckPart()
{
    if (!m_vivado)
        return quint32(TclConsole::Disconnected);
    QString project;
    qint32 rc = m_vivado->Execute(QStringLiteral("current_project"), &project, -1);
    // Without a project there is no part to compare; the link's code is returned, which is 0 when
    // the command itself went through.
    if (project.isEmpty()) {
        EmitLog(QStringLiteral("No current project found."), 0);
        return quint32(rc);
    }
    EmitLog(QStringLiteral("Current project : %1").arg(project), 0);
    QString part;
    rc = m_vivado->Execute(QStringLiteral("get_property PART [current_project]"), &part, -1);
    EmitLog(QStringLiteral("Current part : %1").arg(part), 0);
    if (part != m_fpga->Part()) {
        EmitLog(ReturnMessages::instance()->GetMessageWithId(PartMismatch)
                    + QStringLiteral("\n\n%1 project : %2\n").arg(QStringLiteral("VELDRIX"), m_fpga->Part())
                    + QStringLiteral("Vivado project : %1").arg(part),
                2, true);
        return PartMismatch;
    }
    return quint32(rc);
}

// Makes the same query as CheckImplementation but explains the outcome to the user, with separate
// texts for no run chosen and for a run that Vivado does not know. A failed command returns the
// link's code without a message from here.
quint32 IPInsertXil::ValidateImplementation()
{
    if (!m_implementation->Enable())
        return 0;
    QString message;
    quint32 code = 0;
    const QString run = m_implementation->Current();
    if (run.isEmpty()) {
        message = QStringLiteral("The \"Implement design\" option is selected, but no implementation is defined.\n ")
                  + QStringLiteral("Please select an implementation before proceeding with the IP insertion.\n");
        code = NoImplementationSelected;
    } else {
        if (!m_vivado)
            return quint32(TclConsole::Disconnected);
        QString reply;
        const qint32 rc = m_vivado->Execute(
            QStringLiteral("get_runs %1 -filter {IS_IMPLEMENTATION==1}").arg(TclQuote(run)), &reply, -1);
        if (rc != 0)
            return quint32(rc);
        // Any reply means the run was found; the message and the code below are for the empty
        // reply.
        if (!reply.isEmpty())
            return 0;
        message = QStringLiteral("The selected implementation could not be found in the Vivado project.\n")
                  + QStringLiteral("Please select a valid implementation before proceeding with the IP insertion.\n");
        code = ImplementationNotFound;
    }
    EmitLog(message + QLatin1Char('\n') + ReturnMessages::instance()->GetMessageWithId(code), 2, true);
    return code;
}

// ------------------------------------------------------------------------------------------------
// Insertion

quint32 IPInsertXil::EndRow(quint32 rc, bool reportFailure, bool splitJoints)
{
    // Ends the current row in one of two ways and hands rc back, so callers can return the result
    // directly. reportFailure and splitJoints are read only when rc is not 0.
    if (rc == 0) {
        emit ProgressUpdate(StepId(), ProgressDone);
        EndStep(EndDone);
        return 0;
    }
    emit ProgressUpdate(StepId(), ProgressStopped);
    // The tool's message is logged before EndStep, while the row is still the current one.
    if (reportFailure)
        ReportToolFailure(rc, splitJoints);
    EndStep(EndError);
    return rc;
}

// Runs two rows: the first creates the cell from the netlist, the second connects it. The second
// starts only when the first ended with 0, since its scripts address pins and nets inside that
// cell.
quint32 IPInsertXil::Insert(const QString &coreNetlist)
{
    quint32 rc = 0;
    // Fetched before the row starts, but a failure is kept in rc and so ends the insert row
    // through EndRow below.
    if (!m_cancelled)
        rc = m_vivado ? quint32(m_vivado->GetHierarchySeparator(&m_separator)) : quint32(TclConsole::Disconnected);

    StartStep(uint(InsertCoreStepId.load()));
    EmitLog(QStringLiteral("Inserting debug core..."), 0);
    emit ProgressUpdate(StepId(), ProgressBusy);
    if (rc == 0 && !m_cancelled) {
        rc = OpenScript(QStringLiteral("InsertIp.tcl"));
        if (rc == 0) {
            WriteInsertCell(coreNetlist);
            // The tool's code is replaced by the row's own; the reason stays available as the
            // link's last reply.
            if (RunScript() != 0)
                rc = InsertFailed;
        }
        CloseScript();
    }
    // Cancellation is tested before rc and wins over a failure, which is then not reported. The
    // returned rc is 0 if nothing had failed by then, so the code alone does not tell a cancelled
    // insertion from a finished one.
    if (m_cancelled) {
        emit ProgressUpdate(StepId(), ProgressRange);
        EndStep(EndCancelled);
        // The probes' row never starts: its bar shows the cancellation.
        emit ProgressUpdate(uint(ConnectProbesStepId.load()), ProgressRange);
        return rc;
    }
    if (rc != 0)
        return EndRow(rc, true, false);
    // Closes the insert row as done before the next StartStep makes the probes' row the current
    // one.
    EndRow(0, false, false);

    StartStep(uint(ConnectProbesStepId.load()));
    EmitLog(QStringLiteral("Connecting probes..."), 0);
    emit ProgressUpdate(StepId(), ProgressBusy);
    if (!m_cancelled)
        rc = OpenScript(QStringLiteral("ConnectProbe.tcl"));
    if (rc == 0 && !m_cancelled) {
        // WriteConnectProbes also defines the Tcl procedures it calls. WriteTieOff must stay last:
        // it grounds the pins of the core that are still unconnected, so a connection written
        // after it would find its pin already taken, and it ends the script with "return 0".
        WriteConnectProbes();
        WriteCaptureClocks();
        WriteTransceivers();
        WriteI2c();
        WriteTieOff();
    }
    if (rc == 0 && !m_cancelled && RunScript() != 0)
        rc = ConnectFailed;
    // Reached whether or not the script ran, so a cancelled row still leaves its script in the
    // work folder.
    CloseScript();
    if (m_cancelled) {
        emit ProgressUpdate(StepId(), ProgressRange);
        EndStep(EndCancelled);
        return rc;
    }
    return EndRow(rc, rc != 0, false);
}

// ------------------------------------------------------------------------------------------------
// CheckProbe.tcl

namespace {

// The check loop over one list of names; kind is "net" or "clock", query the get_nets call.
QString CheckLoop(const QString &kind, const QString &query, bool blankBeforeIf)
{
    // For kind "net" this gives "foreach net_name $net_names" and "set net [eval get_nets
    // {$net_name}]". The braces hold the variable back until eval runs the command, so a name such
    // as data[3] is put in as one word and its brackets are not run as a command.
    QString text = QStringLiteral("foreach %1_name $%1_names {\n").arg(kind)
                   + QStringLiteral("   set %1 [eval %2 {$%1_name}]\n").arg(kind, query);
    // blankBeforeIf changes the blank lines of the script and nothing else.
    if (blankBeforeIf)
        text += QStringLiteral("\n");
    // A name counts as found when the query answers with exactly that name. A found net without a
    // driver goes into its own list. The twentieth entry adds "..." and leaves the loop, so 25
    // undriven nets give 20 names and the dots.
    text += QStringLiteral("   if {$%1 == $%1_name} {\n").arg(kind)
            + QStringLiteral("      if {[get_property DRIVER_COUNT [get_nets $%1]] == 0} {\n").arg(kind)
            + QStringLiteral("         set noDriverCntr [expr $noDriverCntr + 1]\n")
            + QStringLiteral("         append noDriverErrMsg $%1_name \"\\n\"\n").arg(kind)
            + QStringLiteral("         \n")
            + QStringLiteral("         if {$noDriverCntr == 20} {\n")
            + QStringLiteral("            append noDriverErrMsg \"...\\n\"\n")
            + QStringLiteral("            break;\n")
            + QStringLiteral("         }\n")
            + QStringLiteral("      }\n");
    if (blankBeforeIf)
        text += QStringLiteral("   \n");
    // Names the query did not return are counted apart from undriven ones. Either counter reaching
    // 20 ends the loop for both lists, so later names are then not looked at.
    text += QStringLiteral("   } else {\n")
            + QStringLiteral("      set noNetCntr [expr $noNetCntr + 1]\n")
            + QStringLiteral("      append noNetErrMsg $%1_name \"\\n\"\n").arg(kind)
            + QStringLiteral("      \n")
            + QStringLiteral("      if {$noNetCntr == 20} {\n")
            + QStringLiteral("         append noNetErrMsg \"...\\n\"\n")
            + QStringLiteral("         break;\n")
            + QStringLiteral("      }\n")
            + QStringLiteral("   }\n")
            + QStringLiteral("}\n")
            + QStringLiteral("\n");
    return text;
}

// Ends the script only when one of the counters is not 0; otherwise the script runs on into
// whatever follows. Both messages begin with "ERROR:", so the result does too. Line breaks become
// " - " to give a one-line result, which ReportToolFailure splits again.
const char *const CheckResult = "set msg \"\"\n"
                                "\n"
                                "if {$noNetCntr != 0} {\n"
                                "   append msg $noNetErrMsg\n"
                                "}\n"
                                "if {$noDriverCntr != 0} {\n"
                                "   append msg $noDriverErrMsg\n"
                                "}\n"
                                "if {$msg ne \"\"} {\n"
                                "   puts $msg\n"
                                "   set msg [string map {\"\\n\" \" - \"} $msg]\n"
                                "   return $msg\n"
                                "}\n";

} // namespace

// Looks up the net of every probe connection, data and trigger alike, and stops the script before
// the clock check if one is missing or has no driver.
quint32 IPInsertXil::WriteProbeCheck()
{
    if (!IsNetlistFlow())
        return 0;
    QStringList nets;
    for (const ProbeConnection &entry : ProbeNetMap())
        nets << entry.NetName();
    // current_instance without an argument goes back to the top of the design, so the names below
    // are resolved from there and not from an instance the user had selected.
    Write(QStringLiteral("\n#\n# Check probes\n#\n\nputs \"Validating probes...\"\n\ncurrent_instance\n\n"));
    Write(QStringLiteral("set net_names { ") + ListItems(nets) + QStringLiteral("}\n\n"));
    Write(QStringLiteral("set noDriverCntr 0\n"
                         "set noDriverErrMsg \"ERROR: Following nets have no driver:\\n\"\n"
                         "\n"
                         "set noNetCntr 0\n"
                         "set noNetErrMsg \"ERROR: Couldn't find following nets:\\n\"\n"
                         "\n"));
    Write(CheckLoop(QStringLiteral("net"), QStringLiteral("get_nets"), true));
    Write(QLatin1String(CheckResult) + QStringLiteral("\n"));
    return 0;
}

// Must follow WriteProbeCheck in the same script: it sets new messages but not the counters. They
// are still 0 here, as the probe check returns from the script when either is not.
quint32 IPInsertXil::WriteClockCheck()
{
    if (!IsNetlistFlow())
        return 0;
    QStringList clocks;
    // One entry per capture unit, so a clock shared by two units is checked, and if need be
    // reported, twice.
    for (int u = 0; u < m_captureUnits->NrOfCaptureUnits(); ++u)
        clocks << m_captureUnits->CaptureUnit(u)->SamplingClock();
    Write(QStringLiteral("\n#\n# Check clocks\n#\n"));
    Write(QStringLiteral("set clock_names { ") + ListItems(clocks) + QStringLiteral("}\n\n"));
    Write(QStringLiteral("set noDriverErrMsg \"ERROR: Following clocks have no driver:\\n\"\n"
                         "set noNetErrMsg \"ERROR: Couldn't find following clocks:\\n\"\n"
                         "\n"));
    // The filter also drops nets that exist but are not of a clock type, so those are reported as
    // not found. eval joins its arguments after the braces of the filter are gone, so a filter
    // passed to CheckLoop this way must not contain blanks.
    Write(CheckLoop(QStringLiteral("clock"), QStringLiteral("get_nets -filter {TYPE=~*CLOCK*}"), false));
    Write(QLatin1String(CheckResult));
    Write(QStringLiteral("\nputs \"Probes validation done.\"\n\nreturn 0\n"));
    return 0;
}

// ------------------------------------------------------------------------------------------------
// InsertIp.tcl

quint32 IPInsertXil::WriteInsertCell(const QString &coreNetlist)
{
    // The core comes in as a black box which is then filled from the netlist; cell and reference
    // both carry the instance name. An empty coreNetlist selects the default netlist in the work
    // folder.
    const QString instance = InstanceName();
    const QString netlist =
        coreNetlist.isEmpty() ? QStringLiteral("%1/%2.edf").arg(Folder(), DefaultNetlist) : coreNetlist;
    Write(QStringLiteral("\n#\n# Insert %1\n#\n\nputs \"Inserting %1...\"\n\n").arg(IpName));
    // A cell of that name ends the script before anything is created, for instance when the core
    // was inserted earlier and is still in the design. The name is escaped by InQuotes because it
    // stands inside double quotes, where the result of TclQuote would not fit.
    Write(QStringLiteral("if {[get_cells -filter %1] == \"%2\"} {\n")
              .arg(Braced(QStringLiteral("NAME==") + instance), InQuotes(instance)));
    Write(QStringLiteral("   return \"ERROR: cell %1 already exists\"\n").arg(InQuotes(instance)));
    Write(QStringLiteral("}\n\n"));
    Write(QStringLiteral("create_cell -reference %1 -black_box %1\n").arg(TclQuote(instance)));
    // The black box must exist before update_design can load the netlist into it. Both values go
    // in through one arg call, so a "%1" or "%2" inside the first is not taken for a marker.
    Write(QStringLiteral("update_design -cells %1 -from_file %2\n").arg(TclQuote(instance), TclQuote(netlist)));
    Write(QStringLiteral("\nputs \"%1 insertion done.\"\n\nreturn 0\n").arg(IpName));
    return 0;
}

// ------------------------------------------------------------------------------------------------
// ConnectProbe.tcl

namespace {

// The procedure that clears an attribute (MARK_DEBUG or DONT_TOUCH) on the net segments; its
// result begins with "ERROR:" when the attribute stays on some of them.
QString RemoveAttributeProc(const QString &proc, const QString &attribute, const QString &prefix)
{
    // For "mark_debug", "MARK_DEBUG" and "md" this defines vdr_remove_mark_debug with md_segments,
    // status_mark_debug and failing_mark_debug. The attribute is set to 0 and read back, and
    // segments that still report 1 are collected by index, as the status list follows the order of
    // the segments. On success the last command is puts, so the result is empty. An arg call
    // belongs to the literal just before it, so markers count from %1 again in every piece.
    const QString failing = QStringLiteral("failing_") + proc;
    QString text = QStringLiteral("proc vdr_remove_%1 {nets} {\n").arg(proc)
                   + QStringLiteral("   # %1 attribute removal\n").arg(attribute)
                   + QStringLiteral("   catch {unset %1}\n").arg(failing)
                   + QStringLiteral("   set %1_segments [get_nets $nets -filter {%2 == 1 && IS_INTERNAL == 0}]\n")
                         .arg(prefix, attribute)
                   + QStringLiteral("\n")
                   + QStringLiteral("   if {[llength $%1_segments] > 0} {\n").arg(prefix)
                   + QStringLiteral("      set_property %1 0 $%2_segments\n").arg(attribute, prefix)
                   + QStringLiteral("      set status_%1 [get_property %2 $%3_segments]\n").arg(proc, attribute, prefix)
                   + QStringLiteral("\n")
                   + QStringLiteral("      set listlength [llength $%1_segments]\n").arg(prefix)
                   + QStringLiteral("      set %1 {}\n").arg(failing)
                   + QStringLiteral("      for { set index 0}  {$index < $listlength} {incr index} {\n")
                   + QStringLiteral("         if {[lindex $status_%1 $index] == 1} {\n").arg(proc)
                   + QStringLiteral("            lappend %1 [lindex $%2_segments $index]\n").arg(failing, prefix)
                   + QStringLiteral("         }\n")
                   + QStringLiteral("      }\n")
                   + QStringLiteral("      if {[llength $%1] > 0} {\n").arg(failing)
                   + QStringLiteral("         puts \"!!!! ERROR : VELDRIX IP connecting probe failed !!!!\"\n")
                   + QStringLiteral("         puts \"!!!! ERROR : unable to remove %1 on following nets: \"\n").arg(attribute)
                   + QStringLiteral("         puts \"!!!! ERROR : $%1 \"\n").arg(failing)
                   + QStringLiteral("         return \"ERROR: connecting probe failed: unable to remove %1 : $%2\"\n")
                         .arg(attribute, failing)
                   + QStringLiteral("      } else {\n")
                   + QStringLiteral("         puts \"   %1 removal done.\"\n").arg(attribute)
                   + QStringLiteral("      }\n")
                   + QStringLiteral("   } else {\n")
                   + QStringLiteral("      puts \"   No %1 found. Done.\"\n").arg(attribute)
                   + QStringLiteral("   }\n")
                   + QStringLiteral("}\n")
                   + QStringLiteral("\n");
    return text;
}

// Runs an attribute procedure and ends the script with its result when that is a failure.
QString CheckedProc(const QString &proc)
{
    // A return inside the procedure leaves only the procedure, so the script has to test the
    // result and return it itself. The text uses $net_segments, which must be set before it in the
    // loop.
    return QStringLiteral("      set res [vdr_remove_%1 $net_segments]\n").arg(proc)
           + QStringLiteral("      if {[string match \"ERROR:*\" $res]} {\n")
           + QStringLiteral("         return $res\n")
           + QStringLiteral("      }\n");
}

QString SectionHead(const QString &title, const QString &message)
{
    // message is placed inside double quotes without escaping, so it must hold no character that
    // Tcl substitutes; title goes into a comment line and must stay on one line.
    return QStringLiteral("\n#\n# %1\n#\n\nputs \"%2\"\n\n").arg(title, message);
}

} // namespace

quint32 IPInsertXil::WriteConnectProbes()
{
    QStringList dataNets;
    QStringList dataPins;
    QStringList triggerNets;
    QStringList triggerPins;
    for (const ProbeConnection &entry : ProbeNetMap()) {
        // An entry with a data pin goes into the data lists and its trigger pin is not looked at;
        // the others go in by their trigger pin. Nets and pins are appended together because the
        // script pairs them by index: net 3 belongs to pin 3.
        if (!entry.DataPin().isEmpty()) {
            dataNets << entry.NetName();
            dataPins << entry.DataPin();
        } else {
            triggerNets << entry.NetName();
            triggerPins << entry.TriggerPin();
        }
    }
    Write(SectionHead(QStringLiteral("Connecting probes"), QStringLiteral("Connecting probes...")));
    Write(QStringLiteral("set data_net_names { ") + ListItems(dataNets) + QStringLiteral("}\n"));
    Write(QStringLiteral("set data_probe_names { ") + ListItems(dataPins) + QStringLiteral("}\n\n"));
    Write(QStringLiteral("set trigger_net_names { ") + ListItems(triggerNets) + QStringLiteral("}\n"));
    Write(QStringLiteral("set trigger_probe_names { ") + ListItems(triggerPins) + QStringLiteral("}\n\n"));
    // The procedures are written ahead of the loop, since Tcl must have run a proc command before
    // the name can be called.
    Write(RemoveAttributeProc(QStringLiteral("mark_debug"), QStringLiteral("MARK_DEBUG"), QStringLiteral("md")));
    Write(RemoveAttributeProc(QStringLiteral("dont_touch"), QStringLiteral("DONT_TOUCH"), QStringLiteral("dt")));
    // Round 0 takes the data lists and round 1 the trigger lists, through the same loop body. A
    // round with no nets is skipped, so get_nets is not called with an empty list.
    Write(QStringLiteral("for {set r 0} {$r < 2} {incr r} {\n"
                         "\n"
                         "   if {$r == 0} {\n"
                         "      set net_names $data_net_names\n"
                         "      set probe_names $data_probe_names\n"
                         "      puts \"VELDIRX: handling data nets\"\n"
                         "   } else {\n"
                         "      set net_names $trigger_net_names\n"
                         "      set probe_names $trigger_probe_names\n"
                         "      puts \"VELDIRX: handling trigger nets\"\n"
                         "   }\n"
                         "\n"
                         "   if {[llength $net_names] > 0} {\n"
                         "      # determine all net segments\n"
                         "      set net_segments [get_nets -segments $net_names]\n"
                         "\n"
                         "      # Unlock nets if required\n"
                         "      # MARK_DEBUG attribute removal\n"));
    // Both attributes are cleared on all segments of the round's nets before the first connection,
    // because a net that keeps DONT_TOUCH would refuse the change. A segment that stays locked
    // ends the script with no probe of that round connected.
    Write(CheckedProc(QStringLiteral("mark_debug")));
    Write(QStringLiteral("\n      # DONT_TOUCH attribute removal\n"));
    Write(CheckedProc(QStringLiteral("dont_touch")));
    Write(QStringLiteral("\n"
                         "      # Connect probes\n"
                         "      for {set i 0} {$i < [llength $net_names]} {incr i} {\n"
                         "\n"
                         "         set net_name [lindex $net_names $i]\n"
                         "         set probe_name [lindex $probe_names $i]\n"
                         "\n"
                         "         # Connect probe\n"));
    // The indentation matches the inner loop. The first failing probe ends the script, so the
    // remaining probes, the clocks and the tie-off are not run.
    Write(CheckedConnect(QStringLiteral("         "), QStringLiteral("net_name"), QStringLiteral("probe_name"),
                         QStringLiteral("net")));
    Write(QStringLiteral("      }\n"
                         "   } else {\n"
                         "      puts \"Nothing to handle. Done\"\n"
                         "   }\n"
                         "}\n"
                         "\n"
                         "puts \"Probes connected.\"\n"
                         "\n"));
    return 0;
}

// Pairs unit u's sampling clock with the pin <instance>/cu<u>_Clk by position. Units with the same
// clock give the same net twice with different pins, such as cu0_Clk and cu1_Clk.
quint32 IPInsertXil::WriteCaptureClocks()
{
    const QString instance = InstanceName();
    QStringList nets;
    QStringList pins;
    for (int u = 0; u < m_captureUnits->NrOfCaptureUnits(); ++u) {
        nets << m_captureUnits->CaptureUnit(u)->SamplingClock();
        pins << QStringLiteral("%1/cu%2_Clk").arg(instance).arg(u);
    }
    Write(SectionHead(QStringLiteral("Connecting capture clocks"), QStringLiteral("Connecting capture clocks...")));
    Write(QStringLiteral("set clock_nets { ") + ListItems(nets) + QStringLiteral("}\n"));
    Write(QStringLiteral("set clock_pins { ") + ListItems(pins) + QStringLiteral("}\n\n"));
    Write(QStringLiteral("for {set i 0} {$i < [llength $clock_nets]} {incr i} {\n"
                         "\n"
                         "   set clock_net [lindex $clock_nets $i]\n"
                         "   set clock_pin [lindex $clock_pins $i]\n"
                         "\n"
                         "   # Connect clock\n"));
    Write(CheckedConnect(QStringLiteral("   "), QStringLiteral("clock_net"), QStringLiteral("clock_pin"),
                         QStringLiteral("capture clock")));
    Write(QStringLiteral("}\n\nputs \"Capture clocks connected.\"\n\n"));
    return 0;
}

namespace {

// The buffered kinds put an IBUF or OBUF cell between the top-level port and the core, which takes
// two nets; the direct kinds join port and core with one. RefClockDirect and LaneDirect produce
// the same lines and differ in the names passed in.
enum class BlockKind { RefClockBuffered, RefClockDirect, TxBuffered, RxBuffered, LaneDirect };

// The lines of one member (p or n) of a transceiver or reference-clock port pair. instance is the
// core's instance name, base the port's base ("gt_RefClk", "gt_TX", "gt_RX"), lane empty for the
// reference clock.
QString PairBlock(BlockKind kind, const QString &instance, const QString &base, const QString &lane,
                  const QString &member)
{
    // The top-level port, and the core's net of the same port.
    const QString stem = lane.isEmpty() ? QStringLiteral("%1_%2").arg(instance, base)
                                        : QStringLiteral("%1_%2_%3").arg(instance, base, lane);
    // With instance core, base gt_TX, lane 2 and member p, the port is core_gt_TX_2_p and the
    // core's net is core/gt_TX_p[2]: the lane is part of the port's name but an index on the
    // core's side. Without a lane they are core_gt_RefClk_p and core/gt_RefClk_p.
    // WriteTransceivers creates its ports under the same names, so both places must change
    // together.
    const QString port = stem + QLatin1Char('_') + member;
    const QString coreNet = lane.isEmpty() ? QStringLiteral("%1/%2_%3").arg(instance, base, member)
                                           : QStringLiteral("%1/%2_%3[%4]").arg(instance, base, member, lane);
    const QString portFilter = Braced(QStringLiteral(" NAME =~ %1 ").arg(port));
    // The net on the core's side. In the direct kinds it also reaches the port; in the buffered
    // kinds it ends at the buffer.
    const QString portNet = Braced(port + QStringLiteral("_net"));
    const QString connectToCore = QStringLiteral("connect_net -net %1 -objects [get_nets %2]\n").arg(portNet, TclQuote(coreNet));
    const QString connectPort = QStringLiteral("connect_net -net %1 -objects [get_ports -filter %2]\n").arg(portNet, portFilter);
    const QString createPortNet = QStringLiteral("create_net %1\n").arg(TclQuote(port + QStringLiteral("_net")));

    // Only TxBuffered gets an output buffer. The example above gives core_gt_TX_2_obuf_p; a
    // receive lane gives core_gt_RX_2_ibuf_p.
    const QString buffer = QStringLiteral("%1_%2buf_%3").arg(stem, kind == BlockKind::TxBuffered ? QStringLiteral("o")
                                                                                                   : QStringLiteral("i"),
                                                              member);
    // The net between the top-level port and the buffer, present in the buffered kinds alone.
    const QString bufferNet = Braced(buffer + QStringLiteral("_net"));
    const QString createBuffer =
        QStringLiteral("create_cell -reference  %1 %2\n\n")
            .arg(kind == BlockKind::TxBuffered ? QStringLiteral("OBUF") : QStringLiteral("IBUF"), TclQuote(buffer));
    const QString createBufferNet = QStringLiteral("create_net %1\n").arg(TclQuote(buffer + QStringLiteral("_net")));
    // pinFilter and pinPlain address the same buffer pin, one by a name filter and the other by
    // the name itself.
    const auto pinFilter = [&](const QString &pin) {
        return QStringLiteral("[get_pins -filter %1]").arg(Braced(QStringLiteral(" NAME =~ %1/%2 ").arg(buffer, pin)));
    };
    const auto pinPlain = [&](const QString &pin) {
        return QStringLiteral("[get_pins %1]").arg(TclQuote(buffer + QLatin1Char('/') + pin));
    };

    switch (kind) {
    case BlockKind::RefClockBuffered:
        return createBuffer + createBufferNet
               + QStringLiteral("connect_net -net %1 -objects %2\n")
                     .arg(bufferNet, member == QLatin1String("p") ? pinFilter(QStringLiteral("I"))
                                                                  : pinPlain(QStringLiteral("I")))
               + QStringLiteral("connect_net -net %1 -objects [get_ports -filter %2]\n").arg(bufferNet, portFilter)
               + QStringLiteral("\n") + createPortNet
               + QStringLiteral("connect_net -net %1 -objects %2\n").arg(portNet, pinFilter(QStringLiteral("O")))
               + connectToCore;
    case BlockKind::RefClockDirect:
    case BlockKind::LaneDirect:
        // No buffer is created here, so the port and the core's net share one net.
        return createPortNet + connectPort + connectToCore;
    case BlockKind::TxBuffered:
        return createBuffer + createBufferNet
               + QStringLiteral("connect_net -net %1 -objects %2\n").arg(bufferNet, pinPlain(QStringLiteral("O")))
               + QStringLiteral("connect_net -net %1 -objects [get_ports -filter %2]\n").arg(bufferNet, portFilter)
               + QStringLiteral("\n") + createPortNet
               + QStringLiteral("connect_net -net %1 -objects %2\n").arg(portNet, pinFilter(QStringLiteral("I")))
               + connectToCore;
    case BlockKind::RxBuffered:
        // Wired like the buffered reference clock, with the port connected before pin I.
        return createBuffer + createBufferNet
               + QStringLiteral("connect_net -net %1 -objects [get_ports -filter %2]\n").arg(bufferNet, portFilter)
               + QStringLiteral("connect_net -net %1 -objects %2\n").arg(bufferNet, pinPlain(QStringLiteral("I")))
               + QStringLiteral("\n") + createPortNet
               + QStringLiteral("connect_net -net %1 -objects %2\n").arg(portNet, pinFilter(QStringLiteral("O")))
               + connectToCore;
    }
    // Each BlockKind returns inside the switch; this gives the function a result for any other
    // value.
    return QString();
}

QString Pair(BlockKind kind, const QString &instance, const QString &base, const QString &lane)
{
    // Both members need their own nets, and in the buffered kinds their own buffer, so the block
    // is written once for p and once for n.
    return PairBlock(kind, instance, base, lane, QStringLiteral("p")) + QStringLiteral("\n")
           + PairBlock(kind, instance, base, lane, QStringLiteral("n"));
}

} // namespace

quint32 IPInsertXil::WriteTransceivers()
{
    const QString instance = InstanceName();
    // Series 7 parts get explicit buffer cells on the reference clock and the lanes; for others
    // the ports are joined directly to the core.
    const bool buffered = m_fpga->IsSeries7();
    Write(SectionHead(QStringLiteral("Connecting transceivers"), QStringLiteral("Connecting transceivers...")));

    RefClockSharing sharing(m_linkSettings, FpgaDb::Instance(), m_vivado, this);
    // Passes the helper's messages on to this step's log. The helper lives on the stack, so the
    // connection ends with this method.
    connect(&sharing, &RefClockSharing::Log, this, [this](const QString &text, quint32 level, bool msgBox) {
        EmitLog(text, level, msgBox);
    });
    // Without a link the sharing is not examined and the core gets a reference clock port pair of
    // its own.
    if (m_vivado && sharing.IsRefClockShared()) {
        QString shared;
        // The appended Tcl has to come first, since the lines after it read its variables buf_net
        // and odiv2_net.
        sharing.AppendSharedClockTcl(shared);
        Write(shared);
        Write(QStringLiteral("# Connecting shared reference clock\n"
                             "set shared_clock_nets [get_nets $buf_net]\n"
                             "lappend shared_clock_nets [get_nets $odiv2_net]\n"));
        // The order follows shared_clock_nets: the buffered clock first, then the odiv2 one. The
        // loop pairs them by index, so swapping one list alone would cross the clocks.
        Write(QStringLiteral("set shared_clock_pins { %1}\n\n")
                  .arg(ListItems({instance + QStringLiteral("/gt_RefClk_buf_o"),
                                  instance + QStringLiteral("/gt_RefClk_buf_odiv2")})));
        Write(QStringLiteral("for {set i 0} {$i < [llength $shared_clock_nets]} {incr i} {\n"
                             "   set shared_clock_net [lindex $shared_clock_nets $i]\n"
                             "   set shared_clock_pin [lindex $shared_clock_pins $i]\n"
                             "\n"
                             "   # Connect clock\n"));
        Write(CheckedConnect(QStringLiteral("   "), QStringLiteral("shared_clock_net"),
                             QStringLiteral("shared_clock_pin"), QStringLiteral("reference clock")));
        Write(QStringLiteral("}\n\n"));
    } else {
        const QString base = QStringLiteral("gt_RefClk");
        // The port pair must exist before the blocks from Pair look the ports up by name.
        Write(QStringLiteral("create_port -direction IN -diff_pair %1 %2\n\n")
                  .arg(TclQuote(QStringLiteral("%1_%2_p").arg(instance, base)),
                       TclQuote(QStringLiteral("%1_%2_n").arg(instance, base))));
        Write(Pair(buffered ? BlockKind::RefClockBuffered : BlockKind::RefClockDirect, instance, base, QString()));
        Write(QStringLiteral("\n"));
    }

    // Lanes are numbered from 0 without gaps, and each gets a transmit and a receive pair. With no
    // enabled lane just the reference clock is connected.
    for (int lane = 0; lane < m_upstream->NrOfEnabledMGTs(); ++lane) {
        const QString index = QString::number(lane);
        for (const bool tx : {true, false}) {
            const QString base = tx ? QStringLiteral("gt_TX") : QStringLiteral("gt_RX");
            Write(QStringLiteral("create_port -direction %1 -diff_pair %2 %3\n\n")
                      .arg(tx ? QStringLiteral("OUT") : QStringLiteral("IN"),
                           TclQuote(QStringLiteral("%1_%2_%3_p").arg(instance, base, index)),
                           TclQuote(QStringLiteral("%1_%2_%3_n").arg(instance, base, index))));
            const BlockKind kind =
                !buffered ? BlockKind::LaneDirect : (tx ? BlockKind::TxBuffered : BlockKind::RxBuffered);
            Write(Pair(kind, instance, base, index));
            Write(QStringLiteral("\n"));
        }
    }
    Write(QStringLiteral("\nputs \"Transceivers connected.\"\n"));
    return 0;
}

quint32 IPInsertXil::WriteI2c()
{
    // For link types other than 0 and 2 nothing is written, so no I2C ports are created.
    const int type = m_downstream->LinkType();
    if (type != 0 && type != 2)
        return 0;
    const QString instance = InstanceName();
    Write(SectionHead(QStringLiteral("Connecting the I2C interface"), QStringLiteral("Connecting the I2C interface...")));

    const QString scl = instance + QStringLiteral("_SCL");
    Write(QStringLiteral("create_port -direction IN %1\n\n").arg(TclQuote(scl)));
    Write(QStringLiteral("create_cell -reference  IBUF %1\n\n").arg(TclQuote(scl + QStringLiteral("_ibuf"))));
    Write(QStringLiteral("create_net %1\n").arg(TclQuote(scl + QStringLiteral("_ibuf_net"))));
    Write(QStringLiteral("connect_net -net %1 -objects [get_ports -filter %2]\n")
              .arg(Braced(scl + QStringLiteral("_ibuf_net")), Braced(QStringLiteral(" NAME =~ %1 ").arg(scl))));
    Write(QStringLiteral("connect_net -net %1 -objects [get_pins %2]\n\n")
              .arg(Braced(scl + QStringLiteral("_ibuf_net")), TclQuote(scl + QStringLiteral("_ibuf/I"))));
    Write(QStringLiteral("create_net %1\n").arg(TclQuote(scl + QStringLiteral("_net"))));
    Write(QStringLiteral("connect_net -net %1 -objects [get_pins %2]\n")
              .arg(Braced(scl + QStringLiteral("_net")), TclQuote(scl + QStringLiteral("_ibuf/O"))));
    Write(QStringLiteral("connect_net -net %1 -objects [get_nets %2]\n\n")
              .arg(Braced(scl + QStringLiteral("_net")), TclQuote(instance + QStringLiteral("/SCL"))));

    // SDA carries data both ways, which an IBUF cannot do, so one net joins the INOUT port
    // directly to the core's SDA net.
    const QString sda = instance + QStringLiteral("_SDA");
    Write(QStringLiteral("create_port -direction INOUT %1\n\n").arg(TclQuote(sda)));
    Write(QStringLiteral("create_net %1\n").arg(TclQuote(sda + QStringLiteral("_net"))));
    Write(QStringLiteral("connect_net -hier -net %1 -objects [get_nets  %2]\n")
              .arg(Braced(sda + QStringLiteral("_net")), TclQuote(instance + QStringLiteral("/SDA"))));
    Write(QStringLiteral("connect_net -hier -net %1 -objects [get_ports -filter %2]\n\n")
              .arg(Braced(sda + QStringLiteral("_net")), Braced(QStringLiteral(" NAME =~ %1 ").arg(sda))));
    Write(QStringLiteral("puts \"I2C interface connected.\"\n\n"));
    return 0;
}

quint32 IPInsertXil::WriteTieOff()
{
    const QString instance = InstanceName();
    Write(SectionHead(QStringLiteral("Tie off unconnected nets"), QStringLiteral("Tie off unconnected nets.")));
    Write(QStringLiteral("set gndCellName %1\n").arg(TclQuote(instance + QStringLiteral("_GND"))));
    Write(QStringLiteral("set gndNetName %1\n\n").arg(TclQuote(instance + QStringLiteral("_GND_net"))));
    // Cell and net are created only when missing. The net is joined to the cell's G pin at its
    // creation, so a net that already exists is taken to be connected.
    Write(QStringLiteral("if { [llength [get_cells $gndCellName]] == 0} {\n"
                         "   create_cell -reference GND $gndCellName\n"
                         "}\n"
                         "\n"
                         "if { [llength [get_nets $gndNetName]] == 0} {\n"
                         "   create_net $gndNetName\n"
                         "   connect_net -net $gndNetName -object $gndCellName/G\n"
                         "}\n"
                         "\n"));
    // Selects the core's unconnected pins except the event and reference clock outputs, which may
    // stay open; grounding an output would give its net two drivers. For instance core the first
    // pass adds "&& NAME!~core/cu*_EventOut && NAME!~core/gt_RefClkBufOut". The EventOut term is
    // repeated for each output, which does not change the selection.
    QString filter = QStringLiteral("IS_CONNECTED==false");
    bool first = true;
    for (const char *output : {"gt_RefClkBufOut", "gt_RefClkODiv2Out", "gt_RefClkCESyncOut", "gt_RefClkClrSyncOut"}) {
        filter += QStringLiteral("%1NAME!~%2/cu*_EventOut && NAME!~%2/%3")
                      .arg(first ? QStringLiteral(" && ") : QStringLiteral(" &&"), instance, QLatin1String(output));
        // first affects just the blank after the leading "&&".
        first = false;
    }
    Write(QStringLiteral("connect_net -hier -net $gndNetName -objects [get_pins -of_objects [get_cells %1] -filter %2]\n\n")
              .arg(TclQuote(instance), Braced(filter)));
    // Reached only when no checked connection returned earlier; 0 is the script's success result.
    Write(QStringLiteral("puts \"Tie off done.\"\n\nreturn 0\n"));
    return 0;
}
