#pragma once

#include "capture/link/CheckIpLinkWorker.h"

#include <QObject>
#include <QString>

#include <atomic>

class CfgDBLinkSettings;
class IPDummyRegCtrl;
class IPDummyRegStat;
class IPGtxRxStat;
class IPGtxTxCtrl;
class IPGtxTxStat;
class MMRAccess;
class Oscillator;
class QThread;

// Decides when the link to the debug core is checked: starts a check (a CheckIpLinkWorker on its
// own thread) when the probe is initialised or must be reconfigured, ends it when the link is up or
// checking is switched off, restarts it after a link error, announces the link state and switches
// the keep-alive. Lives on the GUI thread. The receive status register object is taken for the
// owner's symmetry and not used.
class SystemStartUp : public QObject
{
    Q_OBJECT

public:
    SystemStartUp(CfgDBLinkSettings *linkSettings, IPDummyRegCtrl *dummyCtrl, IPDummyRegStat *dummyStat,
                  IPGtxTxCtrl *txCtrl, IPGtxTxStat *txStat, IPGtxRxStat *rxStat, MMRAccess *access,
                  Oscillator *oscillator);
    ~SystemStartUp() override;

    // Waits of the checks started from now on and of the connector power switch (tests).
    void SetTiming(const CheckIpLinkWorker::Timing &timing) { m_timing = timing; }
    // Pause after the connector's output power was switched.
    void SetHdmiPowerPauseMs(int ms) { m_hdmiPauseMs = ms; }

    void RunCheckIpLink(bool start, bool reconfigure);
    void ReportIpLinkState(bool up);
    bool CheckRunning() const { return m_thread != nullptr; }
    // The current check's worker (null when none runs), for status and tests.
    const CheckIpLinkWorker *Worker() const { return m_worker; }
    bool LinkState() const { return m_reported; }
    bool Aligned() const { return m_aligned.load(); }

signals:
    void IpLinkStateChange(bool up);
    // Relays the check's CheckIpLinkWorker::LinkLate.
    void LinkLate();
    void SetKeepAlive(bool enable, bool disableInProbe);
    void DoCheckLink();
    void DoReconfig();
    void Log(QString text, quint32 type, bool msgBox);

public slots:
    void InitProbe();
    void ReconfigProbe();
    void DisableCheckIpLink();
    void LinkUp();
    void ReconfigDone();
    void IpLinkDown(bool enableIpLinkCheck);
    void HdmiOutputPower(qint32 *res, bool enable);

private:
    CfgDBLinkSettings *m_linkSettings;
    IPDummyRegCtrl *m_dummyCtrl;
    IPDummyRegStat *m_dummyStat;
    IPGtxTxCtrl *m_txCtrl;
    IPGtxTxStat *m_txStat;
    MMRAccess *m_access;
    Oscillator *m_oscillator;
    CheckIpLinkWorker::Timing m_timing;
    int m_hdmiPauseMs = 200;

    std::atomic<bool> m_aligned{false};
    bool m_reported = false;
    CheckIpLinkWorker *m_worker = nullptr;
    QThread *m_thread = nullptr;
};
