/*
 * Arms and stops capture units through shared register objects and tracks which of them run. A
 * start marks its units as running, reads the run status, sends the arm entries, writes the run
 * control and then sets the load control through the register access. A stop repeats those last
 * two steps and announces the abort. The running flags sit behind a mutex, and a flag falls only
 * at its unit's end of capture or when the unit count is set again.
 */
#include "capture/control/SystemCaptureControl.h"

#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/control/CaptureSetup.h"
#include "probe/access/MMRAccess.h"

SystemCaptureControl::SystemCaptureControl(IPCaptureRunCtrl *runCtrl, IPCaptureRunStat *runStat,
                                           IPRegAccessCtrl *regAccess, MMRAccess *mmr, QObject *parent)
    : QObject(parent), m_runCtrl(runCtrl), m_runStat(runStat), m_regAccess(regAccess), m_mmr(mmr)
{
}

// Call this only while no unit runs, because it forgets which ones did. A negative count becomes
// 0.
void SystemCaptureControl::SetNrOfCaptureUnits(int count)
{
    m_nrOfUnits = qMax(0, count);
    QMutexLocker lock(&m_runningMutex);
    m_running = QList<bool>();
    for (int u = 0; u < m_nrOfUnits; ++u)
        m_running.append(false);
    m_runStat->SetNrOfCaptureUnits(quint8(m_nrOfUnits));
}

QList<bool> SystemCaptureControl::RunningList() const
{
    QMutexLocker lock(&m_runningMutex);
    return m_running;
}

int SystemCaptureControl::NrOfRunningUnits() const
{
    QMutexLocker lock(&m_runningMutex);
    return int(m_running.count(true));
}

quint32 SystemCaptureControl::Start(const QList<quint32> &units, bool immediate)
{
    m_started.clear();
    QMutexLocker lock(&m_runningMutex);
    for (quint32 u : units) {
        // The caller refuses units the core lacks; a flag exists only for a unit that does.
        if (int(u) < m_running.size()) {
            m_started.append(int(u));
            m_running[int(u)] = true;
        }
    }
    // Arm talks to the hardware, so the mutex is released first and readers of the flags need not
    // wait for it.
    lock.unlock();
    return Arm(immediate);
}

quint32 SystemCaptureControl::Arm(bool immediate)
{
    quint32 status = m_runStat->Read();
    if (status != 0)
        return status;
    // Every started unit is checked before the first write, so one slow clock refuses the whole
    // start.
    for (int u = 0; u < m_nrOfUnits; ++u) {
        if (m_started.contains(u) && m_runStat->SlowClk(quint8(u)))
            return SlowClock;
    }

    QList<MMRAccessEntry> list;
    for (int u = 0; u < m_nrOfUnits; ++u) {
        // Each entry carries its unit's own bit: unit 3 gives 1 << 3 = 0x0008.
        if (m_started.contains(u))
            list.append(MMRAccessEntry(true, CaptureSetup::ArmReg, 0, quint16(1u << u)));
    }
    m_mmr->Execute(list);

    m_runCtrl->Init();
    for (int u = 0; u < m_nrOfUnits; ++u) {
        if (!m_started.contains(u))
            continue;
        if (immediate)
            m_runCtrl->SetUncond(quint8(u), true);
        else
            m_runCtrl->SetStart(quint8(u), true);
    }
    status = m_runCtrl->Write();
    if (status != 0)
        return status;
    m_regAccess->Init();
    m_regAccess->SetLoadCtrl();
    return m_regAccess->Write();
}

quint32 SystemCaptureControl::Stop(const QList<quint32> &units)
{
    m_runCtrl->Init();
    for (quint32 u : units) {
        if (u < 16)
            m_runCtrl->SetStop(quint8(u), true);
    }
    quint32 status = m_runCtrl->Write();
    if (status == 0) {
        m_regAccess->Init();
        m_regAccess->SetLoadCtrl();
        status = m_regAccess->Write();
    }
    // Sent even when a write failed, so the download side still drops out of waiting. The running
    // flags stay set until EndOfCapture.
    emit AbortCaptures(units);
    return status;
}

void SystemCaptureControl::EndOfCapture(uint unit, uint count)
{
    Q_UNUSED(count)
    QMutexLocker lock(&m_runningMutex);
    if (int(unit) < m_running.size())
        m_running[int(unit)] = false;
}

void SystemCaptureControl::AllCapturesDone()
{
    emit JobDone();
}
