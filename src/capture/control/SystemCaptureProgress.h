#pragma once

#include "probe/usb/ErrorInfo.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVector>

class CaptureProgress;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class IPCaptureRunStat;
class IPMemoryStat;
class MMRAccess;

// Follows the armed capture units: a poll of their memory status publishes one progress record per
// unit, and at the end of a capture the number of captures stored in the probe goes to the download.
class SystemCaptureProgress : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 100;
    static constexpr int EndFlagTimeoutMs = 1000;
    static constexpr int MaxUnits = 16;

    SystemCaptureProgress(CfgDBCoreInsertion *core, CfgDBDesignDebugging *debugging, IPMemoryStat *memoryStat,
                          IPCaptureRunStat *runStat, MMRAccess *mmr, QObject *parent = nullptr);
    ~SystemCaptureProgress() override;

    // The record of unit 0 to 15; null for any other number.
    CaptureProgress *CaptureProgressOf(int unit) const;
    void Start(const QList<quint32> &units);
    void EnablePolling(bool on);
    bool IsPolling() const { return m_timer.isActive(); }

    void SetPollIntervalMs(int ms) { m_timer.setInterval(ms); }
    void SetEndFlagTimeoutMs(int ms) { m_endFlagTimeoutMs = ms; }

public slots:
    // ok false: the download failed ("Failed"). A stopped capture stays stopped: "Aborted", or
    // "Aborted - Failed" when its data was not stored.
    void SdfEncodingDone(uint unit, bool ok);
    // A stop ended the unit's capture: "Aborted - Transferring and Encoding Data" while the
    // captures it made are downloaded, else "Aborted"; one a fault failed stays "Aborted - Failed".
    void CaptureAborted(uint unit);
    // The unit's capture was not stored whole (its database could not be written, its download
    // stalled or lost data): why, for the failure that SdfEncodingDone then reports.
    void StoreFailed(uint unit, const QString &reason);
    // A fault ends the unit's capture (stopped, told before its end): "Aborted - Failed", with the
    // reason.
    void CaptureFailed(uint unit, const QString &reason);
    void PollTimeout();
    int GetNrOfCapturesFromProbe(int unit, quint64 &count);

signals:
    void Progress(int unit, CaptureProgress *progress);
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);
    void EndOfCapture(uint unit, uint count);
    void Error(ErrorInfo error);

private:
    CfgDBCoreInsertion *m_core;
    CfgDBDesignDebugging *m_debugging;
    IPMemoryStat *m_memoryStat;
    IPCaptureRunStat *m_runStat;
    MMRAccess *m_mmr;
    QTimer m_timer;
    QVector<CaptureProgress *> m_records;
    int m_endFlagTimeoutMs = EndFlagTimeoutMs;
};
