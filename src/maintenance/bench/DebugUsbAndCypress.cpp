/*
 * Connects and disconnects the probe, loads Cypress firmware into RAM or flash, and runs USB
 * throughput tests. The constructor wires the page and restores the firmware path and packet
 * settings; Connect saves the packet settings and hands them to InitDevice. Connect also sets two
 * flags: m_connected makes the destructor close the link, and m_initialised makes Disconnect reset
 * the hardware before closing. Both firmware slots check the path, carry out the load and end in
 * ReportLoad. m_running decides whether a click on the test button starts or stops a test.
 */
#include "maintenance/bench/DebugUsbAndCypress.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/InitDevice.h"
#include "maintenance/bench/CypressFirmwareUpdate.h"
#include "maintenance/bench/FirmwareLoadTexts.h"
#include "maintenance/bench/NumericPlot.h"
#include "maintenance/bench/UsbTest.h"
#include "probe/access/MMRAccess.h"
#include "probe/usb/Driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QThread>

namespace {

const QString KeyPattern = QStringLiteral("ProbeDebug/DebugUsbAndCypress/%1");
const QString FirmwareFileKey = QStringLiteral("Firmware file");
const QString DisableShortPacketKey = QStringLiteral("Disable short packet");
const QString MaxPacketSizeKey = QStringLiteral("Max packet size");

QString Key(const QString &name)
{
    return KeyPattern.arg(name);
}

QString SavedText(const QString &name)
{
    return AppPersistentSettings().value(Key(name)).toString();
}

void Save(const QString &name, const QVariant &value)
{
    AppPersistentSettings().setValue(Key(name), value);
}

// The values are the indexes of the entries in the mode box, so the order there must match.
enum TestMode { SingleShotMode = 0, BurstMode = 1, PatternMode = 2 };

} // namespace

DebugUsbAndCypress::DebugUsbAndCypress(Driver *driver, UsbTest *test, PacketIntf *packetIntf, MMRAccess *access,
                                       QWidget *page)
    : m_driver(driver), m_test(test), m_access(access), m_page(page), m_init(new InitDevice(access, packetIntf)),
      m_devices(page->findChild<QTextEdit *>("usbDevices_textEdit")),
      m_path(page->findChild<QLineEdit *>("cypressFirmwarePath_lineEdit")),
      m_status(page->findChild<QLabel *>("cypressFirmwareStatus2_label")),
      m_disconnected(page->findChild<QRadioButton *>("disconnected_radioButton")),
      m_disableShortPacket(page->findChild<QCheckBox *>("disableShortPacket_checkBox")),
      m_maxPacketSize(page->findChild<QLineEdit *>("maxPacketSize_lineEdit")),
      m_mode(page->findChild<QComboBox *>("lBaPG_Mode_comboBox")),
      m_startStop(page->findChild<QPushButton *>("lBaPG_StartStop_pushButton")),
      m_sentRate(page->findChild<QLabel *>("lBaPG_PacketsSent_Value_label")),
      m_receivedRate(page->findChild<QLabel *>("lBaPG_PacketsRcvd_Value_label")),
      m_plot(page->findChild<NumericPlot *>("numericPlot_widget")),
      m_programmerPath(CypressFirmwareUpdate::ProgrammerPath), m_resetWaitMs(CypressFirmwareUpdate::ResetWaitMs),
      m_programmerWaitMs(CypressFirmwareUpdate::ProgrammerWaitMs)
{
    // m_init has no parent and is deleted in the destructor; its messages are passed on as the
    // tab's own.
    connect(m_init, &InitDevice::Log, this, &DebugUsbAndCypress::Log);

    connect(page->findChild<QPushButton *>("usbBus_DetectDevices_pushButton"), &QPushButton::clicked, this,
            &DebugUsbAndCypress::DetectDevices);
    connect(page->findChild<QPushButton *>("cypressFirmwarePath_pushButton"), &QPushButton::clicked, this,
            &DebugUsbAndCypress::SelectFirmware);
    connect(page->findChild<QPushButton *>("FirmwareToRam_pushButton"), &QPushButton::clicked, this,
            &DebugUsbAndCypress::FirmwareToRam);
    connect(page->findChild<QPushButton *>("FirmwareToFlash_pushButton"), &QPushButton::clicked, this,
            &DebugUsbAndCypress::FirmwareToFlash);
    connect(m_disconnected, &QRadioButton::clicked, this, &DebugUsbAndCypress::Disconnect);
    connect(page->findChild<QRadioButton *>("connected_radioButton"), &QRadioButton::clicked, this,
            &DebugUsbAndCypress::Connect);
    connect(m_mode, qOverload<int>(&QComboBox::currentIndexChanged), this, &DebugUsbAndCypress::SelectTestMode);
    connect(m_startStop, &QPushButton::clicked, this, &DebugUsbAndCypress::StartStop);
    connect(m_test, &UsbTest::Throughput, this, &DebugUsbAndCypress::Throughput);

    // Hidden, yet the connection still uses their restored values.
    m_disableShortPacket->hide();
    m_maxPacketSize->hide();
    page->findChild<QLabel *>("maxPacketSize_label")->hide();

    // The tab shows the connection as it is: the bench may open while the probe is connected,
    // and the probe may go while it is open. Only the tab's own connection is closed with it.
    if (m_driver->IsOpen())
        page->findChild<QRadioButton *>("connected_radioButton")->setChecked(true);
    // setChecked does not emit clicked, so this updates the display without running Disconnect on
    // a link that is already gone.
    connect(m_driver, &DriverBase::DeviceDisconnected, this, [this] { m_disconnected->setChecked(true); });

    m_file = SavedText(FirmwareFileKey);
    m_path->setText(m_file);
    // The flag is read back as text: "false", "0" and the empty text of a key never saved all give
    // false.
    m_disableShortPacket->setChecked(QVariant(SavedText(DisableShortPacketKey)).toBool());
    m_maxPacketSize->setText(SavedText(MaxPacketSizeKey));
}

DebugUsbAndCypress::~DebugUsbAndCypress()
{
    if (m_connected)
        Disconnect();
    delete m_init;
}

// Replaces the default waits taken from CypressFirmwareUpdate; the new values apply from the next
// FirmwareToFlash.
void DebugUsbAndCypress::SetFlashUpdateWaits(int resetWaitMs, int programmerWaitMs)
{
    m_resetWaitMs = resetWaitMs;
    m_programmerWaitMs = programmerWaitMs;
}

void DebugUsbAndCypress::SetProgrammerPath(const QString &path)
{
    m_programmerPath = path;
}

void DebugUsbAndCypress::DetectDevices()
{
    const int count = m_driver->DeviceCount();
    m_devices->append(QStringLiteral("Detecting devices..."));
    m_devices->append(QStringLiteral("Found %1 device%2").arg(count).arg(count > 1 ? QStringLiteral("s") : QString()));
}

void DebugUsbAndCypress::SelectFirmware()
{
    m_file = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select firmware file"), m_file,
                                          QStringLiteral("Firmware Files (*.img)"));
    m_path->setText(m_file);
}

// Takes the path from the field, so a typed path counts as well as a selected one. An empty result
// means the user has already been told why, and the callers just return.
QString DebugUsbAndCypress::CheckedFirmwarePath()
{
    const QString path = m_path->text();
    const QString title = QStringLiteral("Firmware file error");
    if (path.isEmpty()) {
        VelMsgBox::critical(nullptr, title, QStringLiteral("No filed specified"), QMessageBox::Ok);
        return QString();
    }
    if (!QFileInfo::exists(path)) {
        VelMsgBox::critical(nullptr, title, QStringLiteral("Cant open file %1").arg(path), QMessageBox::Ok);
        return QString();
    }
    return path;
}

void DebugUsbAndCypress::FirmwareToRam()
{
    const QString path = CheckedFirmwarePath();
    if (path.isEmpty())
        return;
    // The load runs while the arguments are evaluated, so ReportLoad starts with the result
    // already known.
    ReportLoad(path, QStringLiteral("Loading firmware to Cypress RAM..."), m_driver->FirmwareToRam(path),
               FirmwareLoadTexts::RamDetails());
}

void DebugUsbAndCypress::FirmwareToFlash()
{
    const QString path = CheckedFirmwarePath();
    if (path.isEmpty())
        return;
    int result = 0;
    {
        // The update lives only for this block; its Log connection ends with it, before the result
        // is reported.
        CypressFirmwareUpdate update(m_driver, m_access);
        update.SetWaits(m_resetWaitMs, m_programmerWaitMs);
        update.SetProgrammerPath(m_programmerPath);
        // The update's step lines go to the log like the tab's own.
        connect(&update, &CypressFirmwareUpdate::Log, this, &DebugUsbAndCypress::Log);
        result = update.UpdateFlash(path);
    }
    ReportLoad(path, QStringLiteral("Loading firmware to Cypress flash..."), result, FirmwareLoadTexts::FlashDetails());
}

// Common end of both firmware loads, called once the result is known. The path is saved whatever
// the result, so it is offered again next time even after a failure.
void DebugUsbAndCypress::ReportLoad(const QString &path, const QString &loading, int result,
                                    const FirmwareLoadTexts::Details &details)
{
    Save(FirmwareFileKey, path);
    m_status->setText(loading);
    emit Log(loading, 0);
    // Report sends its log lines through the callback and returns the text for the status label.
    m_status->setText(
        FirmwareLoadTexts::Report(result, details, [this](const QString &text, quint32 level) { emit Log(text, level); }));
}

void DebugUsbAndCypress::Connect()
{
    emit Log(QStringLiteral("Connecting to device..."), 0);
    if (m_driver->Open(-1) != 0) {
        emit Log(QStringLiteral("Failed to connect to the probe."), 2);
        // The click has already selected the connected button, so the display has to be put back;
        // as setChecked emits no clicked signal, Disconnect does not run.
        m_disconnected->setChecked(true);
        return;
    }
    // Marks the link as opened by this tab, which the destructor checks before closing it.
    m_connected = true;
    // The packet settings are saved only after a successful open; a failed attempt leaves the
    // stored ones alone.
    Save(DisableShortPacketKey, m_disableShortPacket->isChecked());
    Save(MaxPacketSizeKey, m_maxPacketSize->text());
    m_initialised = true;
    emit Log(QStringLiteral("Connected"), 0);
    // Text that is not a number, an empty field included, passes 0 as the packet size.
    m_init->Init(m_maxPacketSize->text().toInt(), m_disableShortPacket->isChecked(), true);
}

void DebugUsbAndCypress::Disconnect()
{
    // A link this tab did not initialise is closed without a hardware reset. Clearing the flag
    // below also keeps a repeated Disconnect from sending the reset again.
    if (m_initialised) {
        // Value and mask are the same bit, so the write addresses the reset bit alone and not the
        // rest of the control register.
        m_access->Write(CypressFirmwareUpdate::ControlRegister, CypressFirmwareUpdate::HardResetBit,
                        CypressFirmwareUpdate::HardResetBit);
        // Closing the driver drops what has not been written yet: the reset has to be out first.
        m_access->WaitSent();
        // Blocks the calling thread, giving the reset its time before the driver closes.
        QThread::msleep(quint32(m_hardResetWaitMs));
        m_initialised = false;
    }
    m_driver->Close();
    emit Log(QStringLiteral("Device disconnected"), 0);
}

// Single shots have no running state, hence "Send" in place of "Start". An index outside the three
// modes leaves the text unchanged.
void DebugUsbAndCypress::SelectTestMode(int index)
{
    if (index == SingleShotMode)
        m_startStop->setText(QStringLiteral("Send"));
    else if (index == BurstMode || index == PatternMode)
        m_startStop->setText(QStringLiteral("Start"));
}

void DebugUsbAndCypress::SetControlsRunning(bool running)
{
    m_running = running;
    m_startStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // The mode is locked during a test because StartStop reads the box again to decide which test
    // to stop; a changed mode would stop the wrong one.
    m_mode->setEnabled(!running);
}

void DebugUsbAndCypress::StartStop()
{
    const int mode = m_mode->currentIndex();
    if (!m_running) {
        if (mode == SingleShotMode) {
            // m_running stays false here, so each further click in this mode sends again.
            m_test->SingleShot();
        } else if (mode == BurstMode) {
            m_test->StartBurst();
            SetControlsRunning(true);
            // A burst starts with an empty, scrolling plot; StopBurst is followed by a halt of the
            // scrolling, which keeps the curve on screen. Pattern tests leave clearing and
            // scrolling alone.
            m_plot->Clear();
            m_plot->Scroll(true);
        } else if (mode == PatternMode) {
            m_test->StartPattern();
            SetControlsRunning(true);
        }
        return;
    }
    if (mode == BurstMode) {
        m_test->StopBurst();
        SetControlsRunning(false);
        m_plot->Scroll(false);
    } else if (mode == PatternMode) {
        m_test->StopPattern();
        SetControlsRunning(false);
    }
}

// Receives the rates from UsbTest's signal and feeds the same pair to the labels and the plot,
// whatever the selected mode.
void DebugUsbAndCypress::Throughput(uint sent, uint received)
{
    m_sentRate->setText(QStringLiteral("%1 bytes/s").arg(sent));
    m_receivedRate->setText(QStringLiteral("%1 bytes/s").arg(received));
    m_plot->SetThroughput(sent, received);
}
