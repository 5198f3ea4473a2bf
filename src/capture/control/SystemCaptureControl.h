#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

class IPCaptureRunCtrl;
class IPCaptureRunStat;
class IPRegAccessCtrl;
class MMRAccess;

// Arms and stops capture units in the core and keeps one running flag per capture unit.
class SystemCaptureControl : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 SlowClock = 0x80020701;

    SystemCaptureControl(IPCaptureRunCtrl *runCtrl, IPCaptureRunStat *runStat, IPRegAccessCtrl *regAccess,
                         MMRAccess *mmr, QObject *parent = nullptr);

    // Resets every running flag.
    void SetNrOfCaptureUnits(int count);
    int NrOfCaptureUnits() const { return m_nrOfUnits; }
    // Sets the running flags of the units and arms them: Uncond when immediate, else Start.
    quint32 Start(const QList<quint32> &units, bool immediate);
    quint32 Stop(const QList<quint32> &units);
    // A copy of the running flags; also read by the error recovery's worker thread.
    QList<bool> RunningList() const;
    int NrOfRunningUnits() const;

public slots:
    void EndOfCapture(uint unit, uint count);
    void AllCapturesDone();

signals:
    void JobDone();
    void AbortCaptures(QList<quint32> units);

private:
    quint32 Arm(bool immediate);

    IPCaptureRunCtrl *m_runCtrl;
    IPCaptureRunStat *m_runStat;
    IPRegAccessCtrl *m_regAccess;
    MMRAccess *m_mmr;
    int m_nrOfUnits = 0;
    QList<int> m_started;
    mutable QMutex m_runningMutex;
    QList<bool> m_running;
};
