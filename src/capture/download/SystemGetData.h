#pragma once

#include "capture/download/DownloadProgressView.h"

#include <QList>
#include <QObject>
#include <QThread>
#include <QTimer>

class BlocksToSamples;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class CfgDBWaveViewer;
class MMRAccess;
class PendingCaptureList;
class SampleDataQueue;
class SystemGetDataWorker;

// Downloads the captures of finished capture units, one unit at a time, into each unit's signal
// database. Captures held for a manual download wait until the page releases them. Packets come
// through the sample queue to the worker thread "SystemGetDataWorker", which converts them.
//
// A download ends in exactly one SdfEncodingDone: complete (ok), aborted by the user, stalled
// (no packet for the stall time; the rows received are kept and ok is false), or cut short by a
// database write that failed (the transfer is stopped at once; StoreFailed says why first).
//
// A stop marks a unit as stopped only while its capture runs on the probe (it was started and its
// end has not come): the end of that capture is then told as aborted. A stop that comes later
// marks nothing, and every start clears an earlier mark.
class SystemGetData : public QObject
{
    Q_OBJECT

public:
    // A download that receives no packet for this long is closed with what it has.
    static constexpr int StallTimeoutMs = 5000;
    // How long the page may take to close a unit's database before the download goes ahead.
    static constexpr int CloseDatabaseTimeoutMs = 3000;

    SystemGetData(CfgDBCoreInsertion *core, CfgDBDesignDebugging *debugging, MMRAccess *mmr,
                  QObject *parent = nullptr);
    ~SystemGetData() override;

    SampleDataQueue *GetSampleQueue() const { return m_queue; }
    void SetProgressViewMaker(DownloadProgressViewMaker maker) { m_viewMaker = std::move(maker); }
    void SetStallTimeoutMs(int ms);
    void SetCloseDatabaseTimeoutMs(int ms) { m_closeTimeoutMs = ms; }

    void AddStartedUnit(quint32 unit);
    void ReleaseDownload(quint32 unit);
    bool IsBusy() const { return m_busy; }
    BlocksToSamples *Converter() const { return m_converter; }

public slots:
    void EndOfCapture(uint unit, uint count);
    void AbortCaptures(QList<quint32> units);
    void AbortDownload();
    void SdfEncodingDoneSlot(uint unit, bool ok);

signals:
    void StartWorker();
    void AllCapturesDone();
    void CloseSdfDataBase(uint unit, bool *done);
    void SdfEncodingDone(uint unit, bool ok);
    // The converter's: a unit's automatic export was not written; comes before that download's
    // SdfEncodingDone.
    void AutoExportFailed(uint unit, QString reason);
    // The converter's: the unit's capture was not stored whole, and why (its database could not
    // be written, in the system's words, or the download stalled or lost data, and what is left
    // of the capture); comes before that download's SdfEncodingDone.
    void StoreFailed(uint unit, QString reason);
    void CaptureAborted(uint unit);
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);

private:
    quint32 StartNextDownload();
    void CloseDatabase(quint32 unit);
    CfgDBWaveViewer *WaveViewerOf(quint32 unit) const;
    void CheckStall();
    void EndStalled();
    // The worker ends a download whose database write failed: the rest of the transfer is not
    // wanted.
    void StopTransfer();

    CfgDBCoreInsertion *m_core;
    CfgDBDesignDebugging *m_debugging;
    MMRAccess *m_mmr;
    SampleDataQueue *m_queue;
    BlocksToSamples *m_converter;
    PendingCaptureList *m_pending;
    SystemGetDataWorker *m_worker;
    QThread m_thread;
    QList<int> m_started;
    QList<int> m_aborted;
    int m_currentUnit = -1;
    bool m_busy = false;
    DownloadProgressViewMaker m_viewMaker;
    DownloadProgressView *m_view = nullptr;
    QTimer m_stallTimer;
    quint64 m_packetsAtStart = 0;
    quint64 m_packetsAtLastCheck = 0;  // packets pushed to the queue at the last check
    int m_closeTimeoutMs = CloseDatabaseTimeoutMs;
};
