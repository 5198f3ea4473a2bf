/*
 * Runs at most one link check at a time, each on a worker and thread created for it and deleted
 * with it. Starting switches the connector power, wires the worker's signals back and queues one
 * job; stopping takes both pointers out of the members before it waits. The worker's reports
 * arrive as queued calls, so they count only if their sender is still the current worker. The
 * reported state makes sure a change is announced once, and the aligned flag is shared with the
 * worker and survives from one check to the next.
 */
#include "capture/link/SystemStartUp.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "probe/access/MMRAccess.h"
#include "probe/transport/ThreadShutdown.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"

#include <QThread>

namespace {

bool ProbeConnected()
{
    return AppRuntimeSettings::instance()->value(QStringLiteral("Probe/Connected"), false).toBool();
}

} // namespace

SystemStartUp::SystemStartUp(CfgDBLinkSettings *linkSettings, IPDummyRegCtrl *dummyCtrl, IPDummyRegStat *dummyStat,
                             IPGtxTxCtrl *txCtrl, IPGtxTxStat *txStat, IPGtxRxStat *rxStat, MMRAccess *access,
                             Oscillator *oscillator)
    : QObject(nullptr),
      m_linkSettings(linkSettings),
      m_dummyCtrl(dummyCtrl),
      m_dummyStat(dummyStat),
      m_txCtrl(txCtrl),
      m_txStat(txStat),
      m_access(access),
      m_oscillator(oscillator)
{
    Q_UNUSED(rxStat)
}

// The worker holds a pointer to m_aligned, so a running check must end before the members go.
SystemStartUp::~SystemStartUp()
{
    RunCheckIpLink(false, false);
}

void SystemStartUp::RunCheckIpLink(bool start, bool reconfigure)
{
    if (start) {
        // A start during a running check is dropped, even if it asks for a reconfiguration and the
        // running one does not.
        if (m_thread != nullptr)
            return;
        HdmiOutputPower(nullptr, m_linkSettings->Connector()->OutputPower());
        m_worker = new CheckIpLinkWorker(m_dummyCtrl, m_dummyStat, m_access, m_linkSettings, m_oscillator, m_txCtrl,
                                         m_txStat, &m_aligned);
        m_worker->SetDownstreamLinkType(quint32(m_linkSettings->Downstream()->LinkType()));
        m_worker->SetTiming(m_timing);
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("CheckIpLinkWorker"));
        m_worker->moveToThread(m_thread);
        m_thread->start(QThread::InheritPriority);
        // Connecting after the thread's start loses nothing: the worker has no job until the emit
        // below.
        connect(m_worker, &CheckIpLinkWorker::LinkUp, this, &SystemStartUp::LinkUp);
        connect(m_worker, &CheckIpLinkWorker::LinkLate, this, &SystemStartUp::LinkLate);
        connect(m_worker, &CheckIpLinkWorker::ReconfigDone, this, &SystemStartUp::ReconfigDone);
        connect(m_worker, &CheckIpLinkWorker::Log, this, &SystemStartUp::Log);
        if (reconfigure) {
            // Connected for this one emission only. The call is queued to the worker's thread, and
            // disconnecting does not withdraw a call already posted.
            const QMetaObject::Connection c = connect(this, &SystemStartUp::DoReconfig, m_worker, &CheckIpLinkWorker::DoReconfig);
            emit DoReconfig();
            disconnect(c);
        } else {
            const QMetaObject::Connection c = connect(this, &SystemStartUp::DoCheckLink, m_worker, &CheckIpLinkWorker::DoCheckLink);
            emit DoCheckLink();
            disconnect(c);
        }
        return;
    }
    // Taken out first: the wait below processes events, and a slot run meanwhile must find no check.
    CheckIpLinkWorker *worker = m_worker;
    QThread *thread = m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    if (thread != nullptr && thread->isRunning()) {
        if (worker != nullptr)
            worker->StopAndWait();
        ThreadShutdown::Stop(*thread);
    }
    // Deleting a QObject from another thread needs its own thread to be stopped, hence after the
    // wait. Without a check both pointers are null and delete does nothing.
    delete worker;
    delete thread;
}

void SystemStartUp::ReportIpLinkState(bool up)
{
    if (up == m_reported)
        return;
    emit Log((up ? QStringLiteral("\nConnected to ") : QStringLiteral("\nDisconnected from ")) + QStringLiteral("VELDRIX IP"), 0,
             false);
    // m_reported follows the signals, so a directly connected slot still reads the previous state
    // from LinkState().
    emit IpLinkStateChange(up);
    m_reported = up;
}

void SystemStartUp::InitProbe()
{
    // Reset without a signal, so that the next link-up is announced even if the link was reported
    // up before.
    m_reported = false;
    if (!ProbeConnected())
        return;
    RunCheckIpLink(true, false);
    emit SetKeepAlive(true, false);
}

void SystemStartUp::ReconfigProbe()
{
    RunCheckIpLink(true, true);
}

void SystemStartUp::DisableCheckIpLink()
{
    RunCheckIpLink(false, false);
    emit SetKeepAlive(false, true);
}

void SystemStartUp::LinkUp()
{
    // A report of a check that was stopped meanwhile is stale.
    if (m_worker == nullptr || sender() != m_worker)
        return;
    // The worker may be deleted in this slot because its signal came queued: its emission is not
    // on this call stack.
    RunCheckIpLink(false, false);
    ReportIpLinkState(true);
}

void SystemStartUp::ReconfigDone()
{
    if (m_worker == nullptr || sender() != m_worker)
        return;
    RunCheckIpLink(false, false);
}

void SystemStartUp::IpLinkDown(bool enableIpLinkCheck)
{
    // While a check runs the link is already being sought, so an error reported then changes
    // nothing.
    if (m_thread != nullptr)
        return;
    ReportIpLinkState(false);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), false);
    // No check ran at the guard above; this ends one that a slot of the signals just emitted may
    // have started, and the second report below covers a link-up announced meanwhile.
    RunCheckIpLink(false, false);
    emit SetKeepAlive(false, true);
    ReportIpLinkState(false);
    m_aligned = false;
    if (enableIpLinkCheck)
        RunCheckIpLink(true, false);
}

void SystemStartUp::HdmiOutputPower(qint32 *res, bool enable)
{
    // Preset to 0, so a call without a probe reads as success although nothing was written.
    if (res != nullptr)
        *res = 0;
    if (!ProbeConnected() || m_access == nullptr)
        return;
    // Only a connector of type 0 is ever switched on; for other types the bit is cleared whatever
    // was asked.
    const bool on = enable && m_linkSettings->Connector()->Type() == 0;
    const quint32 s = m_access->Write(18, on ? 0x0001 : 0x0000, 0x0001);
    // Blocks the calling thread, 200 ms by default, and only after a write that succeeded.
    if (s == 0 && m_hdmiPauseMs > 0)
        QThread::msleep(ulong(m_hdmiPauseMs));
    if (res != nullptr)
        *res = qint32(s);
}
