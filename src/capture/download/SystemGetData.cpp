/*
 * Runs the downloads one after another while a worker thread converts the packets. EndOfCapture
 * queues a finished capture, StartNextDownload prepares converter, view and stall timer before it
 * starts the transfer through the probe's registers, and SdfEncodingDoneSlot closes the round and
 * starts the next one. m_busy stays set for the whole round, so captures that end or are released
 * meanwhile just wait in the list. A user abort and a stall both need the worker's finish claim
 * before they call Finish; a failed database write stops the transfer here and leaves the finish
 * to the worker.
 */
#include "capture/download/SystemGetData.h"

#include "capture/control/CaptureMemoryMap.h"
#include "capture/control/CaptureSetup.h"
#include "capture/download/BlocksToSamples.h"
#include "capture/download/PendingCaptureList.h"
#include "capture/download/SystemGetDataWorker.h"
#include "probe/access/MMRAccess.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/transport/ThreadShutdown.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBWaveViewer.h"

#include <QElapsedTimer>

#include <QMetaMethod>

SystemGetData::SystemGetData(CfgDBCoreInsertion *core, CfgDBDesignDebugging *debugging, MMRAccess *mmr,
                             QObject *parent)
    : QObject(parent), m_core(core), m_debugging(debugging), m_mmr(mmr), m_queue(new SampleDataQueue(SampleDataQueue::DownloadCapacity)),
      m_converter(new BlocksToSamples), m_pending(new PendingCaptureList)
{
    m_thread.setObjectName(QStringLiteral("SystemGetDataWorker"));
    m_worker = new SystemGetDataWorker(m_queue, m_converter);
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
    // The worker lives in the other thread by now, so this connection is queued and Exec runs
    // there, not in this constructor.
    connect(this, &SystemGetData::StartWorker, m_worker, &SystemGetDataWorker::Exec);
    // Queued in every case: an abort finishes on this thread, and the next download must not
    // start inside the converter's own call.
    connect(m_converter, &BlocksToSamples::SdfEncodingDone, this, &SystemGetData::SdfEncodingDoneSlot,
            Qt::QueuedConnection);
    // Queued as well, so that they keep their place before the end they belong to.
    connect(m_converter, &BlocksToSamples::AutoExportFailed, this, &SystemGetData::AutoExportFailed,
            Qt::QueuedConnection);
    connect(m_converter, &BlocksToSamples::StoreFailed, this, &SystemGetData::StoreFailed, Qt::QueuedConnection);
    // Queued from the worker, before the end of the download it cuts short.
    connect(m_worker, &SystemGetDataWorker::WriteFailed, this, &SystemGetData::StopTransfer);
    connect(m_converter, qOverload<QString, uint, bool>(&BlocksToSamples::Log), this,
            qOverload<QString, uint, bool>(&SystemGetData::Log));
    connect(m_converter, qOverload<QString, uint>(&BlocksToSamples::Log), this,
            qOverload<QString, uint>(&SystemGetData::Log));
    connect(m_worker, qOverload<QString, uint, bool>(&SystemGetDataWorker::Log), this,
            qOverload<QString, uint, bool>(&SystemGetData::Log));
    m_stallTimer.setInterval(StallTimeoutMs);
    connect(&m_stallTimer, &QTimer::timeout, this, &SystemGetData::CheckStall);
    // Comes last, so that the connections above are in place before the worker can send anything.
    emit StartWorker();
}

SystemGetData::~SystemGetData()
{
    m_stallTimer.stop();
    if (m_thread.isRunning()) {
        m_worker->Stop();
        ThreadShutdown::Stop(m_thread);
    }
    // The worker goes first: it holds pointers to the view, the converter and the queue.
    delete m_worker;
    delete m_view;
    delete m_converter;
    delete m_queue;
    delete m_pending;
}

void SystemGetData::SetStallTimeoutMs(int ms)
{
    m_stallTimer.setInterval(ms);
}

void SystemGetData::AddStartedUnit(quint32 unit)
{
    // A capture of this unit still waiting for download is dropped, held for manual download or
    // not.
    m_pending->Remove(unit);
    // A stop of an earlier capture of the unit says nothing about this one.
    m_aborted.removeAll(int(unit));
    m_started.append(int(unit));
}

void SystemGetData::EndOfCapture(uint unit, uint count)
{
    bool queue = true;
    if (m_aborted.contains(int(unit))) {
        emit CaptureAborted(unit);
        m_aborted.removeOne(int(unit));
        // A stopped capture is queued only if it has data. One that ends by itself with a count of
        // 0 is queued all the same, and StartNextDownload then ends it with ok false.
        queue = count != 0;
    }
    if (queue) {
        const CfgDBCaptureUnitSettings *entry = m_debugging ? m_debugging->CaptureUnitSettings(int(unit)) : nullptr;
        // Without settings for the unit the capture counts as automatic, so it does not wait for a
        // release that may not come; StartNextDownload reports the missing settings.
        m_pending->Append(unit, count, entry && entry->CaptureSettings()->ManualDataDownload());
    }
    // Must precede StartNextDownload, which emits AllCapturesDone when this list is empty.
    m_started.removeOne(int(unit));
    if (!m_busy)
        StartNextDownload();
}

void SystemGetData::ReleaseDownload(quint32 unit)
{
    m_pending->ReleaseUnit(unit);
    // During a download the release is just recorded; SdfEncodingDoneSlot picks it up when that
    // download ends.
    if (!m_busy)
        StartNextDownload();
}

// Marks a unit at most once, because EndOfCapture clears a single mark for each end.
void SystemGetData::AbortCaptures(QList<quint32> units)
{
    // A capture whose end has come (its data is being stored, or is stored) is not stopped by it.
    for (quint32 u : units)
        if (m_started.contains(int(u)) && !m_aborted.contains(int(u)))
            m_aborted.append(int(u));
}

// Null when the project, the unit's settings or its chosen data group is missing, so callers have
// to test the result.
CfgDBWaveViewer *SystemGetData::WaveViewerOf(quint32 unit) const
{
    CfgDBCaptureUnitSettings *entry = m_debugging ? m_debugging->CaptureUnitSettings(int(unit)) : nullptr;
    if (!entry)
        return nullptr;
    CfgDBDataGroupSettings *group = entry->DataGroups()->DataGroupSettings(entry->DataGroup());
    return group ? group->WaveViewer() : nullptr;
}

void SystemGetData::CloseDatabase(quint32 unit)
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&SystemGetData::CloseSdfDataBase);
    bool done = false;
    emit CloseSdfDataBase(unit, &done);
    // No wait when a receiver on this thread has set the flag during the emit, or when nobody is
    // connected who could set it.
    if (done || !isSignalConnected(signal))
        return;
    // A receiver on another thread sets the flag later; wait for it, but not for ever.
    QElapsedTimer clock;
    clock.start();
    while (!reinterpret_cast<volatile bool &>(done) && clock.elapsed() < m_closeTimeoutMs)
        QThread::usleep(1);
    if (!done)
        emit Log(QStringLiteral("The viewer did not close the database of capture unit %1 in time; the download "
                                "goes ahead.")
                     .arg(unit),
                 1, false);
}

quint32 SystemGetData::StartNextDownload()
{
    // Tells that no capture runs on the probe any more. Downloads may still be waiting, and the
    // signal comes again on each call that finds the list empty.
    if (m_started.isEmpty())
        emit AllCapturesDone();
    if (m_pending->IsEmpty())
        return 0;
    // Set before the signals below: a receiver that calls EndOfCapture or ReleaseDownload from its
    // slot would otherwise start a second download inside this one.
    m_busy = true;
    // The entry stays in the list during its download; SdfEncodingDoneSlot removes it.
    const PendingCaptureList::Entry entry = m_pending->First();
    m_currentUnit = int(entry.unit);
    CloseDatabase(entry.unit);
    if (entry.nrOfCaptures == 0) {
        // Called directly, as the converter was not opened and will send no end. The call removes
        // the entry and starts the next download from within.
        SdfEncodingDoneSlot(entry.unit, false);
        return 0;
    }

    CfgDBCaptureUnit *unit = m_core ? m_core->CaptureUnits()->CaptureUnit(int(entry.unit)) : nullptr;
    CfgDBCaptureUnitSettings *unitSettings =
        m_debugging ? m_debugging->CaptureUnitSettings(int(entry.unit)) : nullptr;
    CfgDBCaptureSettings *settings = unitSettings ? unitSettings->CaptureSettings() : nullptr;
    if (!unit || !settings) {
        // The project changed under a pending capture: nothing to download it into.
        emit StoreFailed(entry.unit, QStringLiteral("The captures of capture unit %1 could not be stored: the project "
                                                    "no longer has that capture unit.")
                                         .arg(entry.unit));
        SdfEncodingDoneSlot(entry.unit, false);
        return 0;
    }
    m_converter->SetCaptureUnit(entry.unit);
    m_converter->SetCaptureSettings(settings);
    // m_core needs no test here: unit is non-null only when m_core is.
    m_converter->SetSampleWords(
        int(CaptureMemoryMap::SampleWordsOf(quint32(unit->MaxDataWidth()), m_core->LinkSettings()->Upstream())));
    m_converter->SetDataGroup(unit->DataGroup(unitSettings->DataGroup()));
    m_converter->SetWaveViewer(WaveViewerOf(entry.unit));
    // In transfer mode 1 a block is a quarter of the FIFO, so a depth of 4096 gives 1024 rows; in
    // other modes it is one segment.
    m_converter->SetBlockRows(settings->TransferMode() == 1 ? unit->FifoDepth() / 4
                                                            : int(settings->SamplesPerSegment()));
    m_converter->SetNrOfCaptures(entry.nrOfCaptures);
    m_converter->SetTriggerPosition(settings->ImmediateRun() ? -1 : qint64(settings->TriggerPosition()));
    m_converter->Open();
    // With 1024 samples a capture and 3 captures, 3072 are expected. The converter compares its
    // produced rows with this number, and the view shows it as the total.
    const quint64 expected = CaptureMemoryMap::CapturedSamplesOf(settings, unit->FifoDepth()) * entry.nrOfCaptures;
    m_converter->SetExpectedSamples(expected);

    // The worker must let go of the old view before it is deleted, since it reports progress to it
    // from its own thread.
    m_worker->ReleaseView();
    delete m_view;
    m_view = m_viewMaker ? m_viewMaker(this) : nullptr;
    if (m_view) {
        m_view->SetCaptureUnit(entry.unit + 1);
        m_view->SetTotal(expected);
    }
    m_worker->BeginDownload(m_view);
    // Two different counters: packets the worker has seen, for the stall message, and packets
    // pushed to the queue, for the stall check. Both are read before the transfer starts, so its
    // first packet already counts as progress.
    m_packetsAtStart = m_worker->PacketsSeen();
    m_packetsAtLastCheck = m_queue->Pushed();
    m_stallTimer.start();

    QList<MMRAccessEntry> list;
    // One bit for each unit, listed ahead of the start bit: unit 3 gives 0x0008, and 16 bits reach
    // as far as unit 15.
    list.append(MMRAccessEntry(true, CaptureSetup::ArmReg, quint16(1u << entry.unit), 0xFFFF));
    list.append(MMRAccessEntry(true, CaptureSetup::ControlReg, CaptureSetup::TransferStartBit,
                               CaptureSetup::TransferStartBit));
    return m_mmr->Execute(list);
}

void SystemGetData::SdfEncodingDoneSlot(uint unit, bool ok)
{
    m_stallTimer.stop();
    // m_currentUnit names the entry being downloaded; the argument serves when none is set.
    // Without this removal StartNextDownload would find the same entry again.
    m_pending->TakeUnit(quint32(m_currentUnit >= 0 ? m_currentUnit : int(unit)));
    m_worker->ReleaseView();
    // The dialog goes with every end: a stalled download would leave a modal window behind.
    delete m_view;
    m_view = nullptr;
    if (!ok) {
        // A download that did not end well leaves the viewer without a file name, even where rows
        // were kept.
        if (CfgDBWaveViewer *viewer = WaveViewerOf(unit))
            viewer->SetSdfFile(QString());
    }
    // m_busy is still set here, so a receiver that queues or releases a capture does not start it;
    // the call at the end does.
    emit SdfEncodingDone(unit, ok);
    m_busy = false;
    m_currentUnit = -1;
    StartNextDownload();
}

void SystemGetData::AbortDownload()
{
    if (!m_busy)
        return;
    m_worker->SetAborted();
    m_mmr->Write(CaptureSetup::ControlReg, CaptureSetup::TransferAbortBit, CaptureSetup::TransferAbortBit);
    // Without the claim the finish belongs to another end of this download, and a second Finish
    // would close it twice.
    if (m_worker->ClaimFinish())
        m_converter->Finish(true);
}

// Leaves the view and the list entry alone: the converter's SdfEncodingDone, still to come, clears
// them and starts the next download. The timer stops so that the silence after the abort is not
// taken for a stall.
void SystemGetData::StopTransfer()
{
    m_stallTimer.stop();
    m_mmr->Write(CaptureSetup::ControlReg, CaptureSetup::TransferAbortBit, CaptureSetup::TransferAbortBit);
}

void SystemGetData::CheckStall()
{
    // Stalled means the link brought nothing in the interval and nothing waits: packets queued
    // for a download thread that a busy machine keeps waiting are data received, not a stall.
    const quint64 pushed = m_queue->Pushed();
    // Progress moves the mark, so a stall takes one full interval without a push. At 5000 ms it is
    // noticed about 5 to 10 seconds after the last packet, depending on where between two checks
    // that packet came.
    if (!m_busy || pushed != m_packetsAtLastCheck || m_queue->Waiting() > 0) {
        m_packetsAtLastCheck = pushed;
        return;
    }
    EndStalled();
}

void SystemGetData::EndStalled()
{
    m_stallTimer.stop();
    // If the download is already being finished elsewhere, nothing is logged or closed here.
    if (!m_worker->ClaimFinish())
        return;
    m_mmr->Write(CaptureSetup::ControlReg, CaptureSetup::TransferAbortBit, CaptureSetup::TransferAbortBit);
    // Read once, so that the log line and the reason given to Finish name the same numbers.
    const quint64 produced = m_converter->SamplesProduced();
    const quint64 expected = m_converter->ExpectedSamples();
    emit Log(QStringLiteral("Download of capture unit %1 stalled: no data for %2 ms, %3 of %4 samples received in %5 "
                            "packets. The file keeps the samples received.")
                 .arg(m_currentUnit)
                 .arg(m_stallTimer.interval())
                 .arg(produced)
                 .arg(expected)
                 .arg(m_worker->PacketsSeen() - m_packetsAtStart),
             2, false);
    // Why the download ends before its last sample: the data lost, or the data that stopped.
    const quint64 lost = m_worker->PacketsLost();
    const QString why =
        lost > 0 ? QStringLiteral("The download lost sample data: %1 packet(s) missing after %2 of %3 samples.")
                       .arg(lost)
                       .arg(produced)
                       .arg(expected)
                 : QStringLiteral("The download stalled: no data came for %1 ms after %2 of %3 samples.")
                       .arg(m_stallTimer.interval())
                       .arg(produced)
                       .arg(expected);
    // Passing false keeps the rows received, and the reason marks them as part of a capture.
    // SdfEncodingDone follows through the event queue and starts the next download.
    m_converter->Finish(false, why);
}
