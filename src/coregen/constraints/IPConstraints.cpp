/*
 * Writes the pin constraints of the debug core's wrapper as a Tcl script and runs the constraints
 * step around it. Run has WritePinout fill the script through m_pinoutFile and m_pinoutStream,
 * then calls WriteFiles; the first nonzero status ends the step as an error. In the netlist flow
 * the finished script is also sourced through the tool link. SetConfiguration has to come before
 * Run, with a project that has a core, since the writers use its settings without testing the
 * pointers.
 */
#include "coregen/constraints/IPConstraints.h"

#include "coregen/CorePinout.h"
#include "devices/FpgaPinMgt.h"
#include "devices/I2cPinRules.h"
#include "foundation/files/WholeFileDevice.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRunInsertion.h"
#include "vendortool/link/VivadoIntf.h"

#include <QFile>
#include <QTextStream>

namespace {

constexpr int LevelInfo = 0;
constexpr int LevelError = 2;

} // namespace

IPConstraints::IPConstraints() = default;

IPConstraints::~IPConstraints() = default;

// A null project, or one without a core, clears the derived pointers, so nothing of an earlier
// project stays in use.
void IPConstraints::SetConfiguration(CfgDB *project)
{
    m_project = project;
    CfgDBCoreInsertion *core = project ? project->CoreInsertion() : nullptr;
    m_captureUnits = core ? core->CaptureUnits() : nullptr;
    m_linkSettings = core ? core->LinkSettings() : nullptr;
    m_runInsertion = core ? core->RunInsertion() : nullptr;
}

void IPConstraints::SetOutputFolder(const QString &folder)
{
    SetFolder(folder + QStringLiteral("/scripts"));
}

// The old link is disconnected first, so its log lines no longer arrive here. Null leaves the
// object without a link, which SourceThroughLink accepts.
void IPConstraints::SetVivadoIntf(VivadoIntf *link)
{
    if (m_link)
        disconnect(m_link, &VivadoIntf::Log, this, &IpInsertBase::Log);
    m_link = link;
    if (m_link)
        connect(m_link, &VivadoIntf::Log, this, &IpInsertBase::Log);
}

QString IPConstraints::WrapperName() const
{
    return m_runInsertion->IpInstanceName() + QStringLiteral("_wrapper");
}

bool IPConstraints::IsNetlistFlow() const
{
    return m_project->Flow() == 0;
}

// Gives six significant digits without trailing zeros: 156.25 stays "156.25", and 1234567 becomes
// "1.23457e+06".
QString IPConstraints::FormatSignificant(double value)
{
    return QString::number(value, 'g', 6);
}

quint32 IPConstraints::Run()
{
    const uint row = uint(ConstraintsStepId.load());
    // Text left from an earlier run would otherwise be handed to this run's messages.
    m_writeFailure.clear();
    StartStep(row);
    EmitLog(QStringLiteral("Generating constraints..."), LevelInfo, false);
    emit ProgressUpdate(row, ProgressBusy);

    quint32 status = WritePinout();
    if (status == 0)
        status = WriteFiles();
    if (status == 0) {
        emit ProgressUpdate(row, ProgressDone);
        EndStep(EndDone);
        return 0;
    }
    emit ProgressUpdate(row, ProgressStopped);
    EmitLog(IsNetlistFlow() ? ToolErrorText(status) : ReturnMessages::instance()->GetMessageWithId(status, m_writeFailure),
            LevelError, true);
    EndStep(EndError);
    return status;
}

QString IPConstraints::ToolErrorText(quint32 status) const
{
    const QString message = ReturnMessages::instance()->GetMessageWithId(status, m_writeFailure);
    // Without a tool link there is no reply to show.
    if (!m_link)
        return message;
    return QStringLiteral("%1\n\n").arg(message)
           + QStringLiteral("%1 returned error:\n%2\n").arg(QStringLiteral("Quartus"), m_link->LastReply());
}

// Hands the status back so that a caller can log and return in one statement.
quint32 IPConstraints::LogCode(quint32 status, bool box)
{
    EmitLog(ReturnMessages::instance()->GetMessageWithId(status, m_writeFailure), LevelError, box);
    return status;
}

// An instance named core0 and the suffix "pinout.tcl" give "core0_pinout.tcl" in the scripts
// folder.
QString IPConstraints::ScriptPath(const QString &suffix) const
{
    return QStringLiteral("%1/%2_%3").arg(ScriptsFolder(), m_runInsertion->IpInstanceName(), suffix);
}

// On failure the file pointer is null again and the stream pointer is left as it was. The error
// text is taken before the file object goes.
bool IPConstraints::OpenScript(const QString &path, std::unique_ptr<WholeFileDevice> &file,
                               std::unique_ptr<QTextStream> &stream)
{
    file = std::make_unique<WholeFileDevice>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_writeFailure = QStringLiteral("Cannot write %1: %2.").arg(path, file->errorString());
        file.reset();
        return false;
    }
    stream = std::make_unique<QTextStream>(file.get());
    stream->setCodec("UTF-8");
    return true;
}

// The stream buffers text and refers to the file, so it is flushed and destroyed before the file
// is committed or dropped. The result is false only for a failed commit: a cancelled or never
// opened script gives true, so callers must test their own status as well.
bool IPConstraints::CloseScript(std::unique_ptr<WholeFileDevice> &file, std::unique_ptr<QTextStream> &stream,
                                bool keep)
{
    if (stream) {
        stream->flush();
        stream.reset();
    }
    bool written = true;
    if (file && !keep) {
        file->Cancel();
    } else if (file && !file->Commit()) {
        m_writeFailure = QStringLiteral("Cannot write %1: %2.").arg(file->FileName(), file->errorString());
        written = false;
    }
    file.reset();
    return written;
}

// A missing link counts as success, so the step can finish with its scripts written but not
// sourced.
bool IPConstraints::SourceThroughLink(const QString &path, const QString &what)
{
    if (!m_link) {
        EmitLog(QStringLiteral("No tool link: the %1 file %2 is not sourced.").arg(what, path), LevelInfo, false);
        return true;
    }
    return m_link->SourceScript(path) == 0;
}

// Opens, fills, closes and, in the netlist flow, sources the script. Sourcing has to come last
// because it needs the committed file.
quint32 IPConstraints::WritePinout()
{
    quint32 status = OpenPinoutFile();
    if (status != 0)
        return status;
    status = WriteI2cConstraints();
    if (status == 0)
        status = WriteTransceiverConstraints(true);
    // A pinout that stopped half-way is not left for the export to take.
    const bool closed = CloseScript(m_pinoutFile, m_pinoutStream, status == 0);
    if (status == 0 && !closed)
        status = LogCode(PinoutFileFailed, true);
    // The tool sources the whole script, and one it could not take is not left either.
    if (status == 0 && IsNetlistFlow()) {
        status = SourcePinoutFile();
        if (status != 0)
            QFile::remove(m_pinoutPath);
    }
    return status;
}

quint32 IPConstraints::OpenPinoutFile()
{
    m_pinoutPath = ScriptPath(QStringLiteral("pinout.tcl"));
    if (!OpenScript(m_pinoutPath, m_pinoutFile, m_pinoutStream))
        return LogCode(PinoutFileFailed, true);
    return 0;
}

quint32 IPConstraints::WriteI2cConstraints()
{
    const CfgDBDownstream *down = m_linkSettings->Downstream();
    // Another link type gets no I2C section, and that is not an error.
    if (down->LinkType() != 0)
        return 0;
    // The pin texts end up in a Tcl script: anything but a ball name (the rule the configuration
    // check applies before any tool runs) is refused here as well.
    const struct {
        const char *name;
        QString pin;
        QString ioStandard;
    } pins[] = {{"SCL", down->SclPin(), down->SclIoStandardName()},
                {"SDA", down->SdaPin(), down->SdaIoStandardName()}};
    // Both pins are checked before the first line of the section is written. The message is logged
    // on the spot, so the status is returned without LogCode.
    for (const auto &p : pins) {
        if (!I2cPinRules::IsBallName(p.pin)) {
            EmitLog(QStringLiteral("The I2C %1 pin \"%2\" is not a package pin name (capital letters, then digits).")
                        .arg(QLatin1String(p.name), p.pin),
                    LevelError, false);
            return PinoutFileFailed;
        }
    }
    QTextStream &out = *m_pinoutStream;
    out << "\n#\n" << "# I2C bus\n" << "#\n";
    for (const auto &p : pins) {
        // For an instance named core0 the ports are core0_wrapper_SCL and core0_wrapper_SDA.
        const QString port = QStringLiteral("%1_%2").arg(WrapperName(), QLatin1String(p.name));
        out << PinLocationLine(p.pin, port);
        out << IoStandardLine(port, p.ioStandard);
    }
    return 0;
}

// Locations are taken from the positive side of a signal. Without withClock the reference clock
// section is left out and only the lanes are written.
quint32 IPConstraints::WriteTransceiverConstraints(bool withClock)
{
    QTextStream &out = *m_pinoutStream;
    out << "\n#\n" << "# MGT data\n" << "#\n";

    const CfgDBDownstream *down = m_linkSettings->Downstream();
    const QString wrapper = WrapperName();
    for (const CorePinout::Signal &signal : CorePinout::LaneSignals(*m_linkSettings, IsNetlistFlow())) {
        const QString port = QStringLiteral("%1_%2").arg(wrapper, signal.port);
        out << PinLocationLine(signal.positive->Location(), port);
        TransceiverIoConstraints(out, port);
        // The group line needs both the switch and a lane that is enabled downstream. TclQuote
        // keeps the port name one word in the script.
        if (m_reconfigGroupLines && down->EnableMGT(signal.lane))
            out << QStringLiteral("set_instance_assignment -name XCVR_RECONFIG_GROUP MERGE_TX_RX -to %1\n").arg(TclQuote(port));
        out << "\n";
    }

    if (withClock) {
        out << "\n#\n" << "# MGT clock\n" << "#\n";
        for (const CorePinout::Signal &signal : CorePinout::RefClockSignals(*m_linkSettings)) {
            const QString port = QStringLiteral("%1_%2").arg(wrapper, signal.port);
            out << PinLocationLine(signal.positive->Location(), port);
            RefClockIoConstraints(out, port);
        }
    }
    // In Tcl this ends the sourced script with the result 0. Commands written after it would not
    // run, so new sections belong above it.
    if (IsNetlistFlow())
        out << "\n" << "return 0\n";
    out << "\n";
    return 0;
}

// Turns a failed sourcing into the step's own status, on which WritePinout deletes the script.
quint32 IPConstraints::SourcePinoutFile()
{
    if (!SourceThroughLink(m_pinoutPath, QStringLiteral("pinout")))
        return PinoutSourceFailed;
    return 0;
}

// Adds no lines here; WriteTransceiverConstraints calls it for each clock port right after the
// location line.
void IPConstraints::RefClockIoConstraints(QTextStream &, const QString &)
{
}

// Adds no lines here either; it is called for each lane port between the location line and the
// group assignment.
void IPConstraints::TransceiverIoConstraints(QTextStream &, const QString &)
{
}

// Writes nothing and reports success.
quint32 IPConstraints::TransceiverLocConstraints(QTextStream &)
{
    return 0;
}

quint32 IPConstraints::GtCommonConstraints(QTextStream &)
{
    return 0;
}
