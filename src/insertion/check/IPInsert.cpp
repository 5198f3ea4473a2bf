/*
 * Checks a project's configuration before generation and maps its probed nets to the pins of the
 * core. SetConfiguration comes first, because the checks and ProbeNetMap follow the record
 * pointers it keeps without testing them. CheckConfiguration runs the checks one after the other
 * and hands back the first nonzero code; EndCheckStep turns such a code into the final state of
 * the step. ProbeNetMap is independent of the checks: it splits probes into bits with the bus name
 * helpers and gives each bit a trigger or data pin of its group.
 */
#include "insertion/check/IPInsert.h"

#include "coregen/CorePinout.h"
#include "devices/I2cPinRules.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/Mgt.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/StringHelpers.h"
#include "insertion/base/RunSettingsChecks.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"

IPInsert::IPInsert() = default;

// The record pointers are read once here, so a record that the project replaces later is not seen
// until this is called again.
void IPInsert::SetConfiguration(CfgDB *project)
{
    m_project = project;
    CfgDBCoreInsertion *coreInsertion = project->CoreInsertion();
    m_linkSettings = coreInsertion->LinkSettings();
    m_captureUnits = coreInsertion->CaptureUnits();
    m_runInsertion = coreInsertion->RunInsertion();
    m_fpga = m_linkSettings->Fpga();
    m_upstream = m_linkSettings->Upstream();
    m_downstream = m_linkSettings->Downstream();
    m_implementation = m_runInsertion->Implementation();
}

quint32 IPInsert::CheckConfiguration()
{
    // Cancelling is looked at only here, before the first check; once the loop has started, it
    // runs on to the first failure or the end.
    if (m_cancelled)
        return 0;
    // The order decides which code is returned when several settings are wrong, and a check after
    // the failing one neither runs nor logs.
    for (quint32 (IPInsert::*check)() :
         {&IPInsert::CheckInstanceName, &IPInsert::CheckDevice, &IPInsert::CheckOutputFolder, &IPInsert::CheckUpstream,
          &IPInsert::CheckDownstream, &IPInsert::CheckRefClock, &IPInsert::CheckCaptureUnits}) {
        const quint32 rc = (this->*check)();
        if (rc != 0)
            return rc;
    }
    return 0;
}

QString IPInsert::CheckText(const QString &message, quint32 code)
{
    return message + QLatin1Char('\n') + ReturnMessages::instance()->GetMessageWithId(code);
}

// The messages built in this class end with a line break, so the one CheckText adds leaves a blank
// line before the code's text.
quint32 IPInsert::ReportCheck(const QString &message, quint32 code)
{
    EmitLog(CheckText(message, code), 2, true);
    return code;
}

// Cancelling wins over the result: a cancelled step ends as cancelled even when rc holds a
// failure, and nothing is logged for that code, though rc is still returned to the caller.
quint32 IPInsert::EndCheckStep(quint32 rc)
{
    if (m_cancelled) {
        emit ProgressUpdate(StepId(), ProgressRange);
        EndStep(EndCancelled);
        return rc;
    }
    if (rc == 0) {
        emit ProgressUpdate(StepId(), ProgressDone);
        EndStep(EndDone);
        return 0;
    }
    emit ProgressUpdate(StepId(), ProgressStopped);
    EndStep(EndError);
    EmitLog(ReturnMessages::instance()->GetMessageWithId(rc), 2, true);
    return rc;
}

// Unlike the device and output folder checks, this one is given no log callback; the code's text
// is logged when the code reaches EndCheckStep.
quint32 IPInsert::CheckInstanceName()
{
    return RunSettingsChecks::CheckInstanceName(*m_runInsertion);
}

quint32 IPInsert::CheckOutputFolder()
{
    return RunSettingsChecks::CheckOutputFolder(
        m_project->Flow(), *m_runInsertion,
        [this](const QString &text, quint32 type, bool msgBox) { EmitLog(text, type, msgBox); });
}

// Before the output folder is emptied: a run for no part, or for one the database does not know,
// has nothing to generate.
quint32 IPInsert::CheckDevice()
{
    return RunSettingsChecks::CheckDevice(
        *m_linkSettings, [this](const QString &text, quint32 type, bool msgBox) { EmitLog(text, type, msgBox); });
}

quint32 IPInsert::CheckUpstream()
{
    if (m_upstream->NrOfEnabledMGTs() != 0)
        return 0;
    return ReportCheck(QStringLiteral("No transceiver selected for the upstream link.\n")
                           + QStringLiteral("Please select at least one transceiver.\n"),
                       UpstreamError);
}

namespace {

// The part of the link settings when the I2C link is used; null otherwise or without a part.
Fpga *I2cLinkPart(const CfgDBLinkSettings &link)
{
    return link.Downstream()->LinkType() == 0 ? CorePinout::PartOf(link) : nullptr;
}

I2cPinRules::Pins I2cPins(const CfgDBLinkSettings &link)
{
    return {link.Downstream()->SclPin(), link.Downstream()->SdaPin()};
}

} // namespace

// Flow 0 is passed on as a flag because the balls already taken by the core depend on the flow.
// I2cPinWarning uses the same part, pins and taken balls, so both judge the same placement.
QString IPInsert::I2cPinRefusal(const CfgDBLinkSettings &link, int flow)
{
    Fpga *part = I2cLinkPart(link);
    const QString message =
        part ? I2cPinRules::Refusal(part, I2cPins(link), CorePinout::TakenBalls(link, flow == 0)) : QString();
    if (message.isEmpty())
        return QString();
    return message + QStringLiteral("Please select the I2C pins on the link configuration page.\n");
}

QString IPInsert::I2cPinWarning(const CfgDBLinkSettings &link, int flow)
{
    Fpga *part = I2cLinkPart(link);
    return part ? I2cPinRules::AuthoredTableWarning(part, I2cPins(link), CorePinout::TakenBalls(link, flow == 0))
                : QString();
}

// A refused pin ends the check, while an unconfirmed one only logs a line at level 1 without a box
// and lets the run go on. Both texts are empty unless the link type is 0, so the transceiver count
// matters only for link type 1.
quint32 IPInsert::CheckDownstream()
{
    const QString pins = I2cPinRefusal(*m_linkSettings, m_project->Flow());
    if (!pins.isEmpty())
        return ReportCheck(pins, DownstreamError);
    const QString unconfirmed = I2cPinWarning(*m_linkSettings, m_project->Flow());
    if (!unconfirmed.isEmpty())
        EmitLog(unconfirmed, 1, false);
    if (m_downstream->LinkType() != 1 || m_downstream->NrOfLinks() != 0)
        return 0;
    return ReportCheck(QStringLiteral("No transceiver selected for the downstream link.\n")
                           + QStringLiteral("Please select one transceiver.\n"),
                       DownstreamError);
}

quint32 IPInsert::CheckRefClock()
{
    const qint64 stored = m_linkSettings->RefClock()->Frequency();
    // A negative stored frequency becomes 0 before the unsigned comparison; a plain cast would
    // turn it into a huge number.
    const quint64 frequency = stored > 0 ? quint64(stored) : 0;
    Mgt *model = m_model ? m_model : LinkTransceivers::Instance().Ip();
    quint64 minimum = 0;
    quint64 maximum = 0;
    model->RefClockRange(&minimum, &maximum);
    // A negative line rate (from a file) is no rate the transceivers can be built for.
    bool valid = minimum <= frequency && frequency <= maximum && m_linkSettings->RefClock()->LineRate() >= 0;
    // Driving the clock out narrows the range further, both ends included: 300000000 Hz may suit
    // the transceivers but is refused here, since it lies above MaxClockOut.
    if (m_linkSettings->RefClock()->ClockOutEnable())
        valid = valid && MinClockOut <= frequency && frequency <= MaxClockOut;
    if (valid)
        return 0;
    return ReportCheck(QStringLiteral("Invalid reference clock configuration.\n")
                           + QStringLiteral("Please review the link configuration page to solve the problem.\n"),
                       RefClockError);
}

// Three passes run in turn: FIFO depths, sampling clocks (flow 0 only), then empty data groups.
// Each pass gathers a line for every offender, so the user sees them all in one message, but a
// pass with offenders ends the check before the next kind is looked at.
quint32 IPInsert::CheckCaptureUnits()
{
    const int units = m_captureUnits->NrOfCaptureUnits();
    QString depths;
    for (int u = 0; u < units; ++u) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(u);
        if (!CfgDBCaptureUnit::IsFifoDepthSupported(unit->FifoDepth()))
            depths += QStringLiteral("Capture unit \"%1\" has FIFO depth %2; the %3 supports 1024, 2048, 4096 and 8192.\n")
                          .arg(unit->Name())
                          .arg(unit->FifoDepth())
                          .arg(QStringLiteral("VELDRIX IP"));
    }
    if (!depths.isEmpty())
        return ReportCheck(depths, FifoDepthNotSupported);
    if (m_project->Flow() == 0) {
        QString message;
        for (int u = 0; u < units; ++u) {
            const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(u);
            if (unit->SamplingClock().isEmpty())
                message += QStringLiteral("Capture unit \"%1\"").arg(unit->Name())
                           + QStringLiteral(" has no sampling clock defined.\n");
        }
        if (!message.isEmpty())
            return ReportCheck(message, NoSamplingClock);
    }
    QString message;
    for (int u = 0; u < units; ++u) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(u);
        for (int g = 0; g < unit->NrOfDataGroups(); ++g) {
            const CfgDBDataGroup *group = unit->DataGroup(g);
            if (group->DataWidth() == 0)
                message += QStringLiteral("Data group \"%1\"").arg(group->Name())
                           + QStringLiteral(" in capture unit \"%1\"").arg(unit->Name())
                           + QStringLiteral(" doesn't contain any signal.\n");
        }
    }
    return message.isEmpty() ? 0 : ReportCheck(message, EmptyDataGroup);
}

// Trigger signals take the group's trigger pins first, then data-only signals fill the trigger
// pins left up to the unit's MaxTriggerWidth, and the remaining bits go to data pins. With width
// 8, 3 trigger bits and 10 data-only bits, the triggers get Trig[0] to Trig[2], the first five
// data bits Trig[3] to Trig[7], and the other five Data[0] to Data[4]. Signals without a probe use
// up no pin.
QList<ProbeConnection> IPInsert::ProbeNetMap() const
{
    QList<ProbeConnection> map;
    const QString trigger = QStringLiteral("cu%1_dg%2_Trig[%3]");
    const QString data = QStringLiteral("cu%1_dg%2_Data[%3]");
    for (int u = 0; u < m_captureUnits->NrOfCaptureUnits(); ++u) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(u);
        const int width = unit->MaxTriggerWidth();
        for (int g = 0; g < unit->NrOfDataGroups(); ++g) {
            const QList<CfgDBCaptureUnitSignal *> signalList = unit->DataGroup(g)->Signals();
            // Both counters start again at 0 for each group, since the group number is part of the
            // pin name.
            int t = 0;
            for (const CfgDBCaptureUnitSignal *signal : signalList) {
                if (!signal->Trigger() || !signal->Probe())
                    continue;
                for (const QString &bit : BitNames(*signal->Probe()))
                    map.append(ProbeConnection(bit, QString(), CorePinPath(trigger, u, g, t++)));
            }
            int d = 0;
            for (const CfgDBCaptureUnitSignal *signal : signalList) {
                // A signal marked as both trigger and data was connected in the first loop;
                // skipping it here keeps it from taking a second pin.
                if (!signal->Data() || signal->Trigger() || !signal->Probe())
                    continue;
                for (const QString &bit : BitNames(*signal->Probe())) {
                    // The choice is made bit by bit, so one wide bus may begin on trigger pins and
                    // continue on data pins.
                    if (t < width)
                        map.append(ProbeConnection(bit, QString(), CorePinPath(trigger, u, g, t++)));
                    else
                        map.append(ProbeConnection(bit, CorePinPath(data, u, g, d++), QString()));
                }
            }
        }
    }
    return map;
}

// The tool name and the reply are filled in by one two-argument call, so a "%1" inside the reply
// stays as it is.
QString IPInsert::ToolErrorText(quint32 code, const QString &lastCommand, const QString &lastReply)
{
    Q_UNUSED(lastCommand)
    return QStringLiteral("%1\n\n").arg(ReturnMessages::instance()->GetMessageWithId(code))
           + QStringLiteral("%1 returned error:\n%2\n").arg(QStringLiteral("Quartus"), lastReply);
}

QString IPInsert::BusBaseName(const QString &name)
{
    const int open = name.lastIndexOf(BusIndexOpen);
    return open < 0 ? name : name.left(open);
}

// For "d[7..4]" the result is 4, 5, 6, 7. The last marks in the name count, so "a[1][7..0]" takes
// its range from the second bracket. A missing separator or closing bracket gives position -1,
// which the order test also catches.
QList<qint64> IPInsert::BusIndices(const QString &name)
{
    const int open = name.lastIndexOf(BusIndexOpen);
    const int separator = name.lastIndexOf(BusRangeSeparator);
    const int close = name.lastIndexOf(BusIndexClose);
    if (open < 0 || separator < open || close < separator)
        return {};
    bool hiOk = false;
    bool loOk = false;
    const qint64 hi = name.mid(open + 1, separator - open - 1).toLongLong(&hiOk, 10);
    const qint64 lo = name.mid(separator + BusRangeSeparator.size(),
                               close - separator - BusRangeSeparator.size())
                          .toLongLong(&loOk, 10);
    // The width limit is tested before the list is reserved, so a huge range in a name cannot ask
    // for a huge allocation.
    if (!hiOk || !loOk || lo > hi || hi - lo >= MaxBusIndices)
        return {};
    QList<qint64> indices;
    indices.reserve(int(hi - lo + 1));
    for (qint64 index = lo; index <= hi; ++index)
        indices.append(index);
    return indices;
}

// A one-bit probe returns before any parsing, so "d[3]" keeps its name although it holds no range.
// Otherwise the lowest index comes first: width 3 on "d[7..4]" gives d[4], d[5], d[6]. That order
// fixes which core pin each bit gets in ProbeNetMap.
QStringList IPInsert::BitNames(const CfgDBProbe &probe)
{
    if (probe.Width() == 1)
        return {probe.Name()};
    const QString base = BusBaseName(probe.Name());
    const QList<qint64> indices = BusIndices(probe.Name());
    QStringList names;
    for (int i = 0; i < probe.Width() && i < indices.size(); ++i)
        names.append(QStringLiteral("%1[%2]").arg(base).arg(indices.at(i)));
    return names;
}

// Instance "core0" with the trigger pattern, unit 0, group 1 and bit 5 gives
// "core0/cu0_dg1_Trig[5]". The instance name is joined on after the numbers are filled in, so a
// percent sign in it is left alone.
QString IPInsert::CorePinPath(const QString &pattern, int unit, int group, int bit) const
{
    return m_runInsertion->IpInstanceName() + QLatin1Char('/') + pattern.arg(unit).arg(group).arg(bit);
}
