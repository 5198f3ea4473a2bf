#pragma once

#include "capture/control/CaptureRecovery.h"
#include "probe/packet/MessageType.h"
#include "probe/usb/ErrorInfo.h"

#include <QList>
#include <QObject>

class CaptureMemoryMap;
class CaptureProgress;
class CaptureSetup;
class CfgDB;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class IPCaptureCtrl;
class IPCaptureRunCtrl;
class IPCaptureRunStat;
class IPDummyRegCtrl;
class IPDummyRegStat;
class IPGtxRxStat;
class IPGtxTxCtrl;
class IPGtxTxStat;
class IPIdRom;
class IPMemoryCtrl;
class IPMemoryStat;
class IPRegAccessCtrl;
class MMRAccess;
class ProbeIntf;
class SystemCaptureControl;
class SystemCaptureProgress;
class SystemConfiguration;
class SystemError;
class SystemGetData;
class SystemKeepAlive;
class SystemMessageHandler;
class SystemStartUp;

// The capture engine: owns everything that talks to the debug core and to the probe for a capture
// (core registers, link bring-up and check, configuration check, capture set-up, arming, progress,
// download, probe messages, keep-alive, error recovery), relays their signals and runs the start of
// a capture, which spans several of them. Lives on the GUI thread.
class SystemControl : public QObject, public CaptureRecovery
{
    Q_OBJECT

public:
    // The project and the probe interface must outlive the controller.
    SystemControl(CfgDB *project, ProbeIntf *probe);
    ~SystemControl() override;

    SystemGetData *GetSystemGetData() const { return m_getData; }
    SystemConfiguration *GetSystemConfiguration() const { return m_configuration; }
    SystemStartUp *GetSystemStartUp() const { return m_startUp; }
    SystemCaptureControl *GetSystemCaptureControl() const { return m_captureControl; }
    SystemCaptureProgress *GetSystemCaptureProgress() const { return m_progress; }
    SystemError *GetSystemError() const { return m_error; }

    void IpLinkDown(bool enableIpLinkCheck) override;
    void CaptureFailed(uint unit, const QString &reason) override;
    QList<bool> RunningList() const override;
    bool ProbeGone() const override;

public slots:
    void StopCapture(QList<quint32> units, bool showBox) override;
    void EndOfCapture(uint unit, uint count) override;
    void ProbeStartup(bool started);
    void DisableCheckIpLink();
    void StartCapture(bool immediate, QList<quint32> units);
    void StopCapture(QList<quint32> units);
    void DownloadData(QList<quint32> units);
    void Message(MessageType message);
    void JobDoneSlot();
    void HdmiOutputPower(qint32 *result, bool on);

signals:
    void UpdateCfg();
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);
    // Why captures are off (SystemConfiguration::CaptureOffReason), before SetCaptureEnable.
    void CaptureOffReason(const QString &reason);
    void SetCaptureEnable(bool enable);
    void IpLinkStateChange(bool up);
    // The link to the debug core has not come up in the first rounds of its check.
    void LinkLate();
    void CloseSdfDataBase(uint unit, bool *done);
    void SdfEncodingDone(uint unit, bool ok);
    // A unit's automatic export was not written, and why; before that download's SdfEncodingDone.
    void AutoExportFailed(uint unit, QString reason);
    void Progress(int unit, CaptureProgress *progress);
    void DisconnectDevice();

private slots:
    void RelayCloseSdfDataBase(uint unit, bool *done);

private:
    void LogError(quint32 status, bool showBox);

    CfgDB *m_project;
    ProbeIntf *m_probe;
    CfgDBCoreInsertion *m_core;
    CfgDBDesignDebugging *m_debugging;
    MMRAccess *m_mmr;
    IPDummyRegCtrl *m_dummyCtrl;
    IPDummyRegStat *m_dummyStat;
    IPGtxTxCtrl *m_txCtrl;
    IPGtxTxStat *m_txStat;
    IPGtxRxStat *m_rxStat;
    IPIdRom *m_idRom;
    IPCaptureRunCtrl *m_runCtrl;
    IPCaptureCtrl *m_captureCtrl;
    IPMemoryCtrl *m_memoryCtrl;
    IPMemoryStat *m_memoryStat;
    IPCaptureRunStat *m_runStat;
    IPRegAccessCtrl *m_regAccess;
    SystemConfiguration *m_configuration;
    SystemStartUp *m_startUp;
    CaptureMemoryMap *m_memoryMap;
    CaptureSetup *m_setup;
    SystemCaptureControl *m_captureControl;
    SystemMessageHandler *m_messageHandler;
    SystemGetData *m_getData;
    SystemCaptureProgress *m_progress;
    SystemError *m_error;
    SystemKeepAlive *m_keepAlive;
};
