#pragma once

#include "maintenance/bench/FirmwareLoadTexts.h"

#include <QObject>
#include <QString>

class Driver;
class InitDevice;
class MMRAccess;
class NumericPlot;
class PacketIntf;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;
class UsbTest;

// The "USB & Cypress" tab: counts the bridge devices, loads firmware into the bridge's RAM or
// flash, connects to and initialises the first device, and runs the loop-back packet test.
class DebugUsbAndCypress : public QObject
{
    Q_OBJECT
public:
    // Pause after the bridge's hard reset on disconnecting.
    static constexpr int HardResetWaitMs = 10;

    DebugUsbAndCypress(Driver *driver, UsbTest *test, PacketIntf *packetIntf, MMRAccess *access, QWidget *page);
    ~DebugUsbAndCypress() override;

    // Passed to each flash update (see CypressFirmwareUpdate).
    void SetFlashUpdateWaits(int resetWaitMs, int programmerWaitMs);
    void SetProgrammerPath(const QString &path);
    void SetHardResetWaitMs(int ms) { m_hardResetWaitMs = qMax(0, ms); }

signals:
    void Log(QString text, quint32 level);

public slots:
    void DetectDevices();
    void SelectFirmware();
    void FirmwareToRam();
    void FirmwareToFlash();
    void Disconnect();
    void Connect();
    void SelectTestMode(int index);
    void StartStop();
    void Throughput(uint sent, uint received);

private:
    // The path of the line edit when it names an existing file; else the box says why and the
    // result is empty.
    QString CheckedFirmwarePath();
    void SetControlsRunning(bool running);
    // After a load that found its file: the path saved, the loading line, then the outcome.
    void ReportLoad(const QString &path, const QString &loading, int result, const FirmwareLoadTexts::Details &details);

    Driver *m_driver;
    UsbTest *m_test;
    MMRAccess *m_access;
    QWidget *m_page;
    InitDevice *m_init;
    QTextEdit *m_devices;
    QLineEdit *m_path;
    QLabel *m_status;
    QRadioButton *m_disconnected;
    QCheckBox *m_disableShortPacket;
    QLineEdit *m_maxPacketSize;
    QComboBox *m_mode;
    QPushButton *m_startStop;
    QLabel *m_sentRate;
    QLabel *m_receivedRate;
    NumericPlot *m_plot;

    QString m_file;
    bool m_running = false;
    bool m_connected = false;
    bool m_initialised = false;
    QString m_programmerPath;
    int m_resetWaitMs;
    int m_programmerWaitMs;
    int m_hardResetWaitMs = HardResetWaitMs;
};
