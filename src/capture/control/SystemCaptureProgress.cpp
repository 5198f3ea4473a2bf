/*
 * Polls the memory status of the active capture units on a timer and keeps a progress record for
 * each. When a unit reports done, the poll picks its next stage, asks the probe how many captures
 * it stored and emits EndOfCapture, which hands over to the download. The slots then move the
 * record on as the download, a stop or a fault reports back. A record is polled only while it is
 * active, and it goes inactive in the pass that finds its status above 31.
 */
#include "capture/control/SystemCaptureProgress.h"

#include "capture/IPCaptureRunStat.h"
#include "capture/IPMemoryStat.h"
#include "capture/control/CaptureMemoryMap.h"
#include "capture/control/CaptureProgress.h"
#include "capture/control/CaptureSetup.h"
#include "foundation/messages/ReturnMessages.h"
#include "probe/access/MMRAccess.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDesignDebugging.h"

#include <QElapsedTimer>

namespace {

const CfgDBCaptureSettings *SettingsOf(const CfgDBDesignDebugging *debugging, int unit)
{
    const CfgDBCaptureUnitSettings *entry = debugging ? debugging->CaptureUnitSettings(unit) : nullptr;
    return entry ? entry->CaptureSettings() : nullptr;
}

} // namespace

SystemCaptureProgress::SystemCaptureProgress(CfgDBCoreInsertion *core, CfgDBDesignDebugging *debugging,
                                             IPMemoryStat *memoryStat, IPCaptureRunStat *runStat, MMRAccess *mmr,
                                             QObject *parent)
    : QObject(parent), m_core(core), m_debugging(debugging), m_memoryStat(memoryStat), m_runStat(runStat), m_mmr(mmr)
{
    // Records exist for all 16 units whatever the core holds, so pointers to them stay valid until
    // the destructor deletes them.
    for (int u = 0; u < MaxUnits; ++u)
        m_records.append(new CaptureProgress);
    m_timer.setInterval(PollIntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &SystemCaptureProgress::PollTimeout);
}

SystemCaptureProgress::~SystemCaptureProgress()
{
    m_timer.stop();
    qDeleteAll(m_records);
}

CaptureProgress *SystemCaptureProgress::CaptureProgressOf(int unit) const
{
    return unit >= 0 && unit < m_records.size() ? m_records.at(unit) : nullptr;
}

// Fills in the totals that progress is measured against. A unit without settings keeps the totals
// it had.
void SystemCaptureProgress::Start(const QList<quint32> &units)
{
    for (quint32 u : units) {
        CaptureProgress *record = CaptureProgressOf(int(u));
        const CfgDBCaptureSettings *settings = SettingsOf(m_debugging, int(u));
        if (!record || !settings)
            continue;
        record->SetNrOfCaptures(settings->NumberOfSegments());
        const CfgDBCaptureUnit *unit = m_core ? m_core->CaptureUnits()->CaptureUnit(int(u)) : nullptr;
        // With the unit known, the sample total takes its FIFO depth into account; otherwise the
        // configured segment length stands in.
        record->SetNrOfSamples(unit ? CaptureMemoryMap::CapturedSamplesOf(settings, unit->FifoDepth())
                                    : settings->SamplesPerSegment());
    }
}

void SystemCaptureProgress::EnablePolling(bool on)
{
    // A running timer is left alone, since starting it again would restart its interval and delay
    // the units already being polled.
    if (!on)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void SystemCaptureProgress::SdfEncodingDone(uint unit, bool ok)
{
    CaptureProgress *record = CaptureProgressOf(int(unit));
    if (!record)
        return;
    const qint32 status = record->Status();
    if (status & CaptureProgress::Aborted) {
        // A stopped capture stays stopped once its data is stored; one whose data is lost (the
        // download failed or was aborted) is a failure as well, which the stored count follows.
        const bool failed = !ok || (status & CaptureProgress::Failed) != 0;
        record->SetStatus(CaptureProgress::Aborted | (failed ? CaptureProgress::Failed : 0));
    } else if (ok) {
        // An overflow seen at the end of the capture survives a successful download, while the
        // transfer stage is dropped.
        record->SetStatus((status & CaptureProgress::LinkOverflow) | CaptureProgress::Done);
    } else {
        record->SetStatus(CaptureProgress::Failed);
    }
    emit Progress(int(unit), record);
}

void SystemCaptureProgress::CaptureAborted(uint unit)
{
    CaptureProgress *record = CaptureProgressOf(int(unit));
    if (!record)
        return;
    // A capture a fault ended is failed already, with its cause: its end stays a failure.
    if (record->Status() == (CaptureProgress::Aborted | CaptureProgress::Failed)) {
        emit Progress(int(unit), record);
        return;
    }
    // Told at the end of the capture, after the poll set the stage and the captures found: with
    // captures to download the run goes on until they are stored.
    const bool downloads = record->Status() == CaptureProgress::Transferring && record->CaptureNr() != 0;
    // With 3 captures found while transferring, the status becomes Aborted with Transferring; with
    // 0 found it is plain Aborted, as nothing is left to store.
    record->SetStatus(downloads ? CaptureProgress::Aborted | CaptureProgress::Transferring : CaptureProgress::Aborted);
    emit Progress(int(unit), record);
}

void SystemCaptureProgress::StoreFailed(uint unit, const QString &reason)
{
    // Nothing is emitted here: the reason is published with the Progress signal of the
    // SdfEncodingDone that follows.
    if (CaptureProgress *record = CaptureProgressOf(int(unit)))
        record->SetFailureReason(reason);
}

void SystemCaptureProgress::CaptureFailed(uint unit, const QString &reason)
{
    CaptureProgress *record = CaptureProgressOf(int(unit));
    if (!record)
        return;
    record->SetFailureReason(reason);
    // CaptureAborted looks for exactly this combination to keep the failure, so the two places
    // must change together.
    record->SetStatus(CaptureProgress::Aborted | CaptureProgress::Failed);
    emit Progress(int(unit), record);
}

void SystemCaptureProgress::PollTimeout()
{
    const int units = qMin(MaxUnits, m_core ? m_core->CaptureUnits()->NrOfCaptureUnits() : 0);
    for (int u = 0; u < units; ++u) {
        CaptureProgress *record = m_records.at(u);
        if (!record->IsActive())
            continue;
        quint64 captureNr = record->CaptureNr();
        quint64 sampleNr = record->SampleNr();
        // A record already above 31, for instance one failed between two polls, skips the read. It
        // is published once more with its stored numbers and then goes inactive.
        if (record->Status() <= 31) {
            m_memoryStat->SetCaptureUnit(u);
            const quint32 status = m_memoryStat->Read();
            // A failed read ends the whole pass, so the units after this one wait for the next
            // timeout.
            if (status != 0) {
                emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2, false);
                emit Error(ErrorInfo{2, qint32(status)});
                return;
            }
            quint8 state = 0;
            qint64 captures = 0;
            qint64 position = 0;
            bool flag = false;
            bool done = false;
            m_memoryStat->Status(state, captures, position, flag, done);
            captureNr = quint64(captures);
            sampleNr = quint64(position);
            // States 1 to 4 map onto consecutive stages: 1 gives Prefetching, 4 gives Prefetching
            // + 3. Any other state leaves the stage as it is.
            if (state >= 1 && state <= 4)
                record->SetStatus(CaptureProgress::Prefetching + state - 1);
            if (done) {
                m_runStat->Read();
                const CfgDBCaptureSettings *settings = SettingsOf(m_debugging, u);
                // An overflow takes precedence over the manual download setting, and only a unit
                // with neither moves on to Transferring.
                if (m_runStat->Oflw(quint8(u)))
                    record->SetStatus(CaptureProgress::LinkOverflow);
                else if (settings && settings->ManualDataDownload())
                    record->SetStatus(CaptureProgress::Done);
                else
                    record->SetStatus(CaptureProgress::Transferring);
                // The count from the probe replaces the one from the core. If selecting the unit
                // or reading the low half fails, captureNr keeps the core's count.
                GetNrOfCapturesFromProbe(u, captureNr);
                // The record holds the captures found before the download hears of them.
                record->SetCaptureNr(captureNr);
                emit EndOfCapture(uint(u), uint(captureNr));
            }
        }
        record->SetCaptureNr(captureNr);
        record->SetSampleNr(sampleNr);
        emit Progress(u, record);
        // The status is read afresh, because slots run by the signals above may have changed it.
        if (record->Status() > 31)
            record->SetActive(false);
    }
}

// Waits for the unit's end flag, then reads its 32-bit capture count in two halves. The wait
// blocks the calling thread, by default for about a second at most. A timeout is no error: the
// count is read all the same and logged. The unit must be 0 to 15 to fit the 16-bit flag register.
int SystemCaptureProgress::GetNrOfCapturesFromProbe(int unit, quint64 &count)
{
    QElapsedTimer clock;
    clock.start();
    quint16 ends = 0;
    bool timedOut = false;
    for (;;) {
        quint16 value = 0;
        // A failed read is simply retried until the timeout.
        if (m_mmr->Read(CaptureSetup::EndOfCaptureReg, &value) == 0)
            ends = value;
        if (ends & (1u << unit))
            break;
        if (clock.elapsed() > m_endFlagTimeoutMs) {
            timedOut = true;
            break;
        }
    }
    // Selects the unit before its count is read; unit 5 writes 0x0500, within the field 0x0F00.
    quint32 status =
        m_mmr->Write(CaptureSetup::ControlReg, quint16(quint32(unit) << 8), 0x0F00);
    if (status != 0)
        return int(status);
    quint16 low = 0;
    status = m_mmr->Read(CaptureSetup::CapturesLowReg, &low);
    if (status != 0)
        return int(status);
    count = low;
    quint16 high = 0;
    status = m_mmr->Read(CaptureSetup::CapturesHighReg, &high);
    if (status != 0)
        return int(status);
    // A low half of 5 and a high half of 2 make 0x20005, or 131077 captures.
    count |= quint64(high) << 16;
    if (timedOut)
        emit Log(QStringLiteral("Poll for end of capture flag timed out in the probe.\n   Found %1 captures.").arg(count),
                 1, false);
    return 0;
}
