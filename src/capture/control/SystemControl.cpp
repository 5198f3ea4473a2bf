/*
 * Builds the objects a capture needs, wires their signals together and forwards requests to the
 * one responsible. Starting a capture is the main sequence handled here: check the units, prepare
 * the probe if nothing runs, configure, reset the progress records, arm, and poll. From there
 * signals carry the work: the progress poll reports the end of a capture, EndOfCapture passes it
 * to the download and clears the running flag, and once all captures are done JobDoneSlot stops
 * the poll. Register objects are shared between the helpers, so they are created before them and
 * deleted after them.
 */
#include "capture/control/SystemControl.h"

#include "capture/IPCaptureCtrl.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPGtxRxStat.h"
#include "capture/IPGtxTxCtrl.h"
#include "capture/IPGtxTxStat.h"
#include "capture/IPIdRom.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPMemoryStat.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/SystemKeepAlive.h"
#include "capture/control/CaptureMemoryMap.h"
#include "capture/control/CaptureProgress.h"
#include "capture/control/CaptureSetup.h"
#include "capture/control/SystemCaptureControl.h"
#include "capture/control/SystemCaptureProgress.h"
#include "capture/control/SystemError.h"
#include "capture/download/SystemGetData.h"
#include "capture/link/SystemConfiguration.h"
#include "capture/link/SystemMessageHandler.h"
#include "capture/link/SystemStartUp.h"
#include "foundation/messages/ReturnMessages.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/usb/Driver.h"
#include "probe/access/MMRAccess.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBSystem.h"

#include <QMetaMethod>

namespace {
// Not returned by any call here: StartCapture passes it to LogError itself to look up the message
// text.
constexpr quint32 kAlreadyRunning = 0x80030209;
constexpr quint8 kPartitionDoneReg = 40;
constexpr quint16 kPartitionDoneBit = 0x1000;
} // namespace

// Creates everything in order of dependence, then connects it. Qt runs the slots of a signal in
// the order they were connected, so the numbered groups below matter: for example, the
// configuration handles IpLinkStateChange before this object passes the change on. Move a
// connection only after checking who else listens to the same signal.
SystemControl::SystemControl(CfgDB *project, ProbeIntf *probe)
    : m_project(project), m_probe(probe), m_core(project->CoreInsertion()), m_debugging(project->DesignDebugging()),
      m_mmr(probe->GetMMRAccess())
{
    CfgDBLinkSettings *link = m_core->LinkSettings();
    const CfgDBSystem *system = project->System();
    m_dummyCtrl = new IPDummyRegCtrl;
    m_dummyStat = new IPDummyRegStat;
    m_txCtrl = new IPGtxTxCtrl;
    m_txStat = new IPGtxTxStat;
    m_rxStat = new IPGtxRxStat;
    m_idRom = new IPIdRom;
    m_runCtrl = new IPCaptureRunCtrl;
    m_captureCtrl = new IPCaptureCtrl(m_core, m_debugging);
    m_memoryCtrl = new IPMemoryCtrl(m_core, m_debugging, system);
    // The memory status latches through the register-access control, so that one exists first.
    m_regAccess = new IPRegAccessCtrl;
    m_memoryStat = new IPMemoryStat(m_core, m_debugging, system, m_regAccess);
    m_runStat = new IPCaptureRunStat;
    // Each register object needs its transports and the downstream settings before use. A new one
    // must be added to this list and to the destructor.
    for (IPAccess *r : QList<IPAccess *>{m_dummyCtrl, m_dummyStat, m_txCtrl, m_txStat, m_rxStat, m_idRom, m_runCtrl,
                                         m_captureCtrl, m_memoryCtrl, m_memoryStat, m_runStat, m_regAccess}) {
        r->SetTransports(probe);
        r->SetDownstream(link->Downstream());
    }

    m_configuration = new SystemConfiguration(project, m_idRom);
    m_startUp = new SystemStartUp(link, m_dummyCtrl, m_dummyStat, m_txCtrl, m_txStat, m_rxStat, m_mmr,
                                  probe->GetOscillator());
    // The memory map is created ahead of the capture set-up, which receives a pointer to it.
    m_memoryMap = new CaptureMemoryMap(m_core->CaptureUnits(), m_debugging, link->Upstream());
    m_setup = new CaptureSetup(system->Device(), m_regAccess, m_runCtrl, m_captureCtrl, m_memoryCtrl, m_memoryMap,
                               m_mmr);
    m_captureControl = new SystemCaptureControl(m_runCtrl, m_runStat, m_regAccess, m_mmr);
    m_messageHandler = new SystemMessageHandler(link->Connector(), m_mmr, m_txCtrl);
    m_getData = new SystemGetData(m_core, m_debugging, m_mmr);
    m_progress = new SystemCaptureProgress(m_core, m_debugging, m_memoryStat, m_runStat, m_mmr);
    m_error = new SystemError(this);
    m_keepAlive = new SystemKeepAlive(m_mmr);

    using LogBox = void (SystemControl::*)(QString, quint32, bool);
    // Log is overloaded, so the three-argument signal has to be picked explicitly before it can be
    // a connection target.
    const LogBox logBox = qOverload<QString, quint32, bool>(&SystemControl::Log);

    // 1. Errors of the probe interface.
    connect(probe, &ProbeIntf::Error, m_error, &SystemError::Error);
    // 2. Configuration check.
    connect(m_configuration, &SystemConfiguration::CaptureOffReason, this, &SystemControl::CaptureOffReason);
    connect(m_configuration, &SystemConfiguration::SetCaptureEnable, this, &SystemControl::SetCaptureEnable);
    connect(m_configuration, qOverload<QString, quint32, bool>(&SystemConfiguration::Log), this, logBox);
    connect(m_configuration, &SystemConfiguration::UpdateCfg, this, &SystemControl::UpdateCfg);
    connect(m_configuration, &SystemConfiguration::InitProbe, m_startUp, &SystemStartUp::InitProbe);
    connect(m_configuration, &SystemConfiguration::ReconfigProbe, m_startUp, &SystemStartUp::ReconfigProbe);
    connect(m_configuration, &SystemConfiguration::HdmiOutputPower, this, &SystemControl::HdmiOutputPower);
    // 3.
    connect(m_startUp, &SystemStartUp::IpLinkStateChange, m_configuration, &SystemConfiguration::IpLinkStateChange);
    // 4. Probe messages.
    connect(m_messageHandler, qOverload<QString, quint32, bool>(&SystemMessageHandler::Log), this, logBox);
    connect(m_messageHandler, &SystemMessageHandler::Error, m_error, &SystemError::Error);
    // 5. Download and capture control.
    connect(m_getData, &SystemGetData::AllCapturesDone, m_captureControl, &SystemCaptureControl::AllCapturesDone);
    // The end of a job takes a detour: the download reports to the capture control, whose JobDone
    // then stops the polling here.
    connect(m_captureControl, &SystemCaptureControl::JobDone, this, &SystemControl::JobDoneSlot);
    // This is how a stop reaches the download: Stop emits AbortCaptures after its register writes.
    connect(m_captureControl, &SystemCaptureControl::AbortCaptures, m_getData, &SystemGetData::AbortCaptures);
    // 6. Link bring-up.
    connect(m_startUp, &SystemStartUp::IpLinkStateChange, this, &SystemControl::IpLinkStateChange);
    connect(m_startUp, &SystemStartUp::LinkLate, this, &SystemControl::LinkLate);
    connect(m_startUp, &SystemStartUp::SetKeepAlive, m_keepAlive, &SystemKeepAlive::Control);
    connect(m_startUp, qOverload<QString, quint32, bool>(&SystemStartUp::Log), this, logBox);
    // 7. Download relays.
    connect(m_getData, &SystemGetData::CloseSdfDataBase, this, &SystemControl::RelayCloseSdfDataBase);
    // The download's result is relayed from here and also handled by the progress object, which is
    // connected further down and so runs second.
    connect(m_getData, &SystemGetData::SdfEncodingDone, this, &SystemControl::SdfEncodingDone);
    connect(m_getData, &SystemGetData::AutoExportFailed, this, &SystemControl::AutoExportFailed);
    connect(m_getData, qOverload<QString, uint, bool>(&SystemGetData::Log), this,
            [this](const QString &t, uint level, bool box) { emit Log(t, level, box); });
    connect(m_getData, qOverload<QString, uint>(&SystemGetData::Log), this,
            [this](const QString &t, uint level) { emit Log(t, level); });
    connect(m_getData, &SystemGetData::CaptureAborted, m_progress, &SystemCaptureProgress::CaptureAborted);
    // The reason has to be in the record before SdfEncodingDone publishes the failure.
    connect(m_getData, &SystemGetData::StoreFailed, m_progress, &SystemCaptureProgress::StoreFailed);
    // 8. Progress.
    connect(m_progress, &SystemCaptureProgress::Progress, this, &SystemControl::Progress);
    connect(m_progress, qOverload<QString, uint, bool>(&SystemCaptureProgress::Log), this,
            [this](const QString &t, uint level, bool box) { emit Log(t, level, box); });
    connect(m_progress, &SystemCaptureProgress::EndOfCapture, this, &SystemControl::EndOfCapture);
    // 9. After the relay of 7: the page hears of the end of encoding before the record changes.
    connect(m_getData, &SystemGetData::SdfEncodingDone, m_progress, &SystemCaptureProgress::SdfEncodingDone);
    // 10. Recovery.
    connect(m_error, &SystemError::DisconnectDevice, this, &SystemControl::DisconnectDevice);
    // A failed status read during a poll enters the same error handling as errors of the probe
    // interface.
    connect(m_progress, &SystemCaptureProgress::Error, m_error, &SystemError::Error);
    connect(m_error, &SystemError::Log, this, logBox);
}

// The helpers are created without a parent and deleted by hand, users of the register objects
// before the register objects themselves. The project and the probe are not owned and stay
// untouched.
SystemControl::~SystemControl()
{
    delete m_keepAlive;
    delete m_error;
    delete m_progress;
    delete m_getData;
    delete m_messageHandler;
    delete m_captureControl;
    delete m_setup;
    delete m_memoryMap;
    delete m_startUp;
    delete m_configuration;
    delete m_regAccess;
    delete m_runStat;
    delete m_memoryStat;
    delete m_memoryCtrl;
    delete m_captureCtrl;
    delete m_runCtrl;
    delete m_idRom;
    delete m_rxStat;
    delete m_txStat;
    delete m_txCtrl;
    delete m_dummyStat;
    delete m_dummyCtrl;
}

// Turns a status code into its message text and logs it at level 2.
void SystemControl::LogError(quint32 status, bool showBox)
{
    emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2, showBox);
}

void SystemControl::ProbeStartup(bool started)
{
    m_configuration->HandleEvent(started ? SystemConfiguration::ProbeStarted : SystemConfiguration::ProbeStopped);
}

void SystemControl::DisableCheckIpLink()
{
    m_startUp->DisableCheckIpLink();
}

// Starts the given units together: a unit that fails the check or already runs refuses the whole
// request before anything is written. Units may be started while others run, in which case the
// set-up shared by all units is skipped.
void SystemControl::StartCapture(bool immediate, QList<quint32> units)
{
    QString why;
    if (CaptureSetup::CheckUnits(units, m_core->CaptureUnits(), m_debugging, &why) != 0) {
        emit Log(why, 2, true);
        return;
    }
    // This is a snapshot taken before the flags can be reset below, and both the refusal and the
    // choice of set-up rest on it.
    const QList<bool> running = m_captureControl->RunningList();
    for (quint32 u : units) {
        if (int(u) < running.size() && running.at(int(u))) {
            LogError(kAlreadyRunning, true);
            return;
        }
    }
    quint32 status = 0;
    // Only done when no unit runs, because it prepares the probe memory for the whole core and
    // clears every running flag. With unit 0 running, a start of unit 1 goes straight to
    // ConfigureUnits.
    if (!running.contains(true)) {
        const int n = m_core->CaptureUnits()->NrOfCaptureUnits();
        m_setup->SetNrOfCaptureUnits(quint32(n));
        m_captureControl->SetNrOfCaptureUnits(n);
        status = m_setup->InitProbeMemory();
        // Value and mask are the same bit, so the rest of the register is left alone. The status
        // is tested after this write, so the bit is written whether or not the memory set-up
        // succeeded.
        m_mmr->Write(kPartitionDoneReg, kPartitionDoneBit, kPartitionDoneBit);
        if (status != 0) {
            LogError(status, true);
            return;
        }
    }
    status = m_setup->ConfigureUnits(units);
    if (status != 0) {
        LogError(status, true);
        return;
    }
    // Records are reset before arming, so that no result or failure reason of an earlier run shows
    // up in the new one. The record is used without a null test, so the units must lie between 0
    // and 15.
    for (quint32 u : units) {
        CaptureProgress *record = m_progress->CaptureProgressOf(int(u));
        record->SetStatus(CaptureProgress::Idle);
        record->SetFailureReason(QString());
        record->SetActive(true);
        // The download learns of the unit before it is armed, and thus before its end can be
        // reported.
        m_getData->AddStartedUnit(u);
    }
    status = m_captureControl->Start(units, immediate);
    // The totals are set before polling is switched on, so the first poll already publishes them.
    m_progress->Start(units);
    m_progress->EnablePolling(true);
    if (status != 0)
        LogError(status, true);
}

// Asks the core to stop but leaves the polling on, since the end of each capture is still found by
// the poll. A failure is logged, with a message box if showBox is set.
void SystemControl::StopCapture(QList<quint32> units, bool showBox)
{
    const quint32 status = m_captureControl->Stop(units);
    if (status != 0)
        LogError(status, showBox);
}

void SystemControl::StopCapture(QList<quint32> units)
{
    StopCapture(units, true);
}

// Lets the download of each unit go ahead, for captures whose settings leave the download to the
// user.
void SystemControl::DownloadData(QList<quint32> units)
{
    for (quint32 u : units)
        m_getData->ReleaseDownload(u);
}

void SystemControl::Message(MessageType message)
{
    m_messageHandler->Message(message);
}

// Reached from the progress poll and through the CaptureRecovery interface. The download is told
// first, so a unit no longer shows as running only after its captures have been handed over.
void SystemControl::EndOfCapture(uint unit, uint count)
{
    m_getData->EndOfCapture(unit, count);
    m_captureControl->EndOfCapture(unit, count);
}

// Asks the listener to close the unit's database and report through done. The pointer is handed on
// as it is, so a listener must answer during the emit, which calls for a direct connection.
void SystemControl::RelayCloseSdfDataBase(uint unit, bool *done)
{
    // Without a page there is no database open to close.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&SystemControl::CloseSdfDataBase);
    // With no listener nobody would ever set done, so it is answered here.
    if (!isSignalConnected(signal))
        *done = true;
    else
        emit CloseSdfDataBase(unit, done);
}

// Runs once the download has finished with all captures. The next StartCapture switches the
// polling on again.
void SystemControl::JobDoneSlot()
{
    m_progress->EnablePolling(false);
}

void SystemControl::HdmiOutputPower(qint32 *result, bool on)
{
    m_startUp->HdmiOutputPower(result, on);
}

// Only the progress record changes here; stopping the unit in the core is a separate call to
// StopCapture.
void SystemControl::CaptureFailed(uint unit, const QString &reason)
{
    m_progress->CaptureFailed(unit, reason);
}

void SystemControl::IpLinkDown(bool enableIpLinkCheck)
{
    m_startUp->IpLinkDown(enableIpLinkCheck);
}

// Returns a copy made under the capture control's mutex, so it may be called from another thread.
QList<bool> SystemControl::RunningList() const
{
    return m_captureControl->RunningList();
}

bool SystemControl::ProbeGone() const
{
    return m_probe->GetDriver()->OpenDeviceGone();
}
