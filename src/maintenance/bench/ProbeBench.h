#pragma once

#include <QDialog>

class DebugCommandPacket;
class DebugFan;
class DebugMictorBoard;
class DebugMMRAccess;
class DebugOscillator;
class DebugSensors;
class DebugSpiFlash;
class DebugUsbAndCypress;
class Driver;
class Fan;
class GoldenReconfiguration;
class I2CMaster;
class MessageDispatcher;
class MMRAccess;
class Oscillator;
class PacketIntf;
class ProbeSensors;
class SPIFlash;
class UsbTest;

namespace Ui {
class ProbeBench;
}

// The engineering window for checking a probe on the bench. Each tab's behaviour lives in a
// controller that finds its widgets on the tab page by object name; the bench builds the form,
// routes the controllers' log lines to the log sink and switches the listening tabs on and off.
class ProbeBench : public QDialog
{
    Q_OBJECT
public:
    static constexpr int CommandPacketTab = 2;
    static constexpr int SensorsTab = 5;

    // logSink: an object with a slot Log(QString,uint) (the log window).
    ProbeBench(QObject *logSink, Driver *driver, PacketIntf *packetIntf, MMRAccess *access,
               MessageDispatcher *dispatcher, I2CMaster *i2c, Oscillator *oscillator, Fan *fan,
               ProbeSensors *sensors, SPIFlash *flash, QWidget *parent = nullptr);
    ~ProbeBench() override;

    DebugSensors *SensorsController() const { return m_sensorsTab; }
    DebugFan *FanController() const { return m_fanTab; }
    DebugUsbAndCypress *UsbController() const { return m_usbTab; }
    UsbTest *PacketTest() const { return m_usbTest; }

signals:
    void Closed();

public slots:
    void CurrentTabChanged(int index);
    void on_disableIpRomCheck_checkBox_clicked(bool checked);
    void on_reconfigToGolden_pushButton_clicked();

    // Escape and the dialog's own buttons end here: they close the bench like the close button.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template <class Controller> void RouteLog(Controller *controller);

    QObject *m_logSink;
    PacketIntf *m_packetIntf;
    MMRAccess *m_access;

    Ui::ProbeBench *ui;
    UsbTest *m_usbTest = nullptr;
    DebugUsbAndCypress *m_usbTab = nullptr;
    DebugMMRAccess *m_mmrAccess = nullptr;
    DebugCommandPacket *m_commandPacket = nullptr;
    DebugOscillator *m_oscillatorTab = nullptr;
    DebugFan *m_fanTab = nullptr;
    DebugSensors *m_sensorsTab = nullptr;
    DebugSpiFlash *m_spiFlashTab = nullptr;
    GoldenReconfiguration *m_golden = nullptr;
    DebugMictorBoard *m_mictorTab = nullptr;
};
