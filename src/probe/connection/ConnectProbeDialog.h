#pragma once

#include "probe/usb/DeviceInfo.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class CfgDBLinkSettings;
class DevicesSharedMemory;
class Driver;
class MMRAccess;
class Oscillator;
class PacketIntf;
class SPIFlash;
class chProbe;

namespace Ui {
class ConnectProbeDialog;
}

// Where the user picks a probe and connects to it or disconnects from it. While shown it scans
// the USB devices every 100 ms, keeps the probe table shared by every running instance up to date
// and lists the probes with their state. Connecting opens, initialises and clocks the probe,
// checks its firmware, reads its parameter block into the runtime settings, checks it against the
// project and claims it from other instances.
class ConnectProbeDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ScanIntervalMs = 100;
    // Events keep running this long after a probe was told to let go of its own devices.
    static constexpr int ReleasePauseMs = 500;
    static constexpr int RetryBusyMs = 50;
    static const char *const ProbeName;

    // Compares the probe's firmware with the shipped package (and may update it): 0 when acceptable.
    // By default the firmware package check of the probe maintenance; tests put their own in place.
    using FirmwareCheck = std::function<quint32(MMRAccess *access, SPIFlash *flash, ConnectProbeDialog *dialog)>;
    // Logs the probe's firmware revision line (by default through the revision reader).
    using RevisionLog = std::function<void(MMRAccess *access, ConnectProbeDialog *dialog)>;

    explicit ConnectProbeDialog(QWidget *parent = nullptr);
    ~ConnectProbeDialog() override;

    void SetProbe(CfgDBLinkSettings *linkSettings, Driver *driver, MMRAccess *access, SPIFlash *flash,
                  PacketIntf *packetIntf, Oscillator *oscillator);
    // The shared table's segment and semaphore keys (tests use their own); before SetProbe.
    void SetTableKeys(const QString &key, const QString &semaphoreKey);
    void SetFirmwareCheck(FirmwareCheck check) { m_firmwareCheck = std::move(check); }
    void SetRevisionLog(RevisionLog log) { m_revisionLog = std::move(log); }
    void SetReleasePauseMs(int ms) { m_releasePauseMs = ms; }
    // The switch file read before the firmware check.
    void SetSwitchFile(const QString &path) { m_switchFile = path; }

    // Script operations.
    // The script context "probe", made by this dialog and gone with it.
    chProbe *ScriptHandler() const { return m_scriptHandler.get(); }
    bool IsConnected() const { return m_connected; }
    QStringList DeviceSerials() const;
    bool ConnectToSerial(const QString &serial);
    bool Disconnect();

    quint32 Port() const { return m_port; }
    DevicesSharedMemory *SharedTable() const { return m_table.get(); }

signals:
    void Connection(bool connected);
    void ReadFlashParams();
    void ProbeStartup(bool started);
    void DisableCheckIpLink();
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

public slots:
    void ScanUsb();
    void UsbDisconnected();
    void on_connect_pushButton_clicked();
    void on_close_pushButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The form's least widths of the device table and of the dialog.
    static constexpr int TableMinimumWidth = 900;
    static constexpr int DialogMinimumWidth = 550;

    void RefreshDeviceTable();
    // Column widths for the table's width: see the definition.
    void FitColumns();
    void UpdateFeedback();
    void ConnectAction();
    void RunConnectAction();
    quint32 OpenProbe(int port);
    void ReleaseProbe();
    void EndConnection();
    bool FirmwareCheckEnabled() const;
    bool CurrentRowMultiDevice() const;
    QString CurrentRowText(int column) const;
    static qint64 PidOf(const QString &state);
    bool FlashBusy() const;
    void LogText(const QString &text, quint32 level, bool showBox);

    std::unique_ptr<Ui::ConnectProbeDialog> m_ui;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    Driver *m_driver = nullptr;
    MMRAccess *m_access = nullptr;
    SPIFlash *m_flash = nullptr;
    PacketIntf *m_packetIntf = nullptr;
    Oscillator *m_oscillator = nullptr;
    std::unique_ptr<DevicesSharedMemory> m_table;
    QString m_tableKey;
    QString m_semaphoreKey;
    QTimer m_scanTimer;
    int m_deviceCount = 0;
    quint32 m_port = 0;
    QList<DeviceInfo> m_devices;
    bool m_devicesShown = false;
    bool m_connected = false;
    bool m_scanning = false;
    bool m_connectRequested = false;
    bool m_closeRequested = false;
    bool m_inConnect = false;
    bool m_lostDuringConnect = false;
    FirmwareCheck m_firmwareCheck;
    RevisionLog m_revisionLog;
    int m_releasePauseMs = ReleasePauseMs;
    QString m_switchFile;
    std::unique_ptr<chProbe> m_scriptHandler;
};
