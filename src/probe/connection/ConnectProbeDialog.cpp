/*
 * Connects to and disconnects from a probe, for the user or a script, and keeps the table of
 * attached devices current. SetProbe supplies the driver and the register access; while the dialog
 * is visible a timer runs ScanUsb, which refreshes table and feedback text. ConnectAction toggles
 * the connection: it opens and initialises the device, compares its flash parameters with the
 * project and reports the outcome through signals and settings. ReleaseProbe is the common way
 * down. Events can be processed inside these steps, so m_scanning, m_inConnect and the request
 * flags defer what arrives meanwhile.
 */
#include "probe/connection/ConnectProbeDialog.h"

#include "ui_ConnectProbeDialog.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/FirmwarePackageCheck.h"
#include "maintenance/FpgaRevision.h"
#include "maintenance/InitDevice.h"
#include "maintenance/flash/SPIFlash.h"
#include "probe/access/MMRAccess.h"
#include "probe/connection/ProbeParameterReader.h"
#include "probe/connection/SPIFlashParameters.h"
#include "probe/connection/chProbe.h"
#include "probe/device/Oscillator.h"
#include "probe/usb/DevicesSharedMemory.h"
#include "probe/usb/Driver.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QtMath>

const char *const ConnectProbeDialog::ProbeName = "VELDRIX Probe";

namespace {
constexpr quint32 NotSupported = 0x80020A86;
constexpr quint8 ControlRegister = 1;
constexpr quint8 FirmwareTypeRegister = 251;

AppRuntimeSettings *Settings()
{
    return AppRuntimeSettings::instance();
}
} // namespace

ConnectProbeDialog::ConnectProbeDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ConnectProbeDialog>()),
      m_tableKey(DevicesSharedMemory::DefaultKey), m_semaphoreKey(DevicesSharedMemory::DefaultSemaphoreKey),
      m_switchFile(DbgCfgIni::DefaultPath())
{
    m_ui->setupUi(this);
    setWindowTitle(QString("%1 Connection").arg(ProbeName));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->progress_widget->setAnimationDelay(40);
    m_ui->progress_widget->setDisplayedWhenStopped(false);
    m_ui->progress_widget->setColor(Qt::darkGray);
    m_scanTimer.setInterval(ScanIntervalMs);
    connect(&m_scanTimer, &QTimer::timeout, this, &ConnectProbeDialog::ScanUsb);
    m_ui->devices_treeWidget->hide();
    m_scriptHandler = std::make_unique<chProbe>(this);

    using Log3 = void (ConnectProbeDialog::*)(QString, quint32, bool);
    // The typed pointer picks the three-argument overload of Log; the plain name would be
    // ambiguous in the connects below.
    const Log3 log3 = &ConnectProbeDialog::Log;
    // A result other than 0 makes RunConnectAction end the new connection. The check object lives
    // for this one call, and its messages pass through the dialog's Log signal.
    m_firmwareCheck = [log3](MMRAccess *access, SPIFlash *flash, ConnectProbeDialog *dialog) {
        FirmwarePackageCheck check(access, flash, dialog);
        connect(&check, qOverload<QString, quint32, bool>(&FirmwarePackageCheck::Log), dialog, log3);
        return check.CheckProbeFirmware();
    };
    m_revisionLog = [log3](MMRAccess *access, ConnectProbeDialog *dialog) {
        FpgaRevision revision(access, dialog);
        connect(&revision, qOverload<QString, quint32, bool>(&FpgaRevision::Log), dialog, log3);
        revision.Text();
    };
}

ConnectProbeDialog::~ConnectProbeDialog()
{
    m_scanTimer.stop();
    if (m_connected)
        ReleaseProbe();
    // The table goes last, because ReleaseProbe still gives back this probe's entry in it.
    m_table.reset();
}

void ConnectProbeDialog::SetTableKeys(const QString &key, const QString &semaphoreKey)
{
    m_tableKey = key;
    m_semaphoreKey = semaphoreKey;
}

void ConnectProbeDialog::SetProbe(CfgDBLinkSettings *linkSettings, Driver *driver, MMRAccess *access,
                                  SPIFlash *flash, PacketIntf *packetIntf, Oscillator *oscillator)
{
    m_linkSettings = linkSettings;
    m_driver = driver;
    m_access = access;
    m_flash = flash;
    m_packetIntf = packetIntf;
    m_oscillator = oscillator;
    // The old table is destroyed before its successor is built; a plain assignment would have both
    // objects exist under the same keys for a moment.
    m_table.reset();
    m_table = std::make_unique<DevicesSharedMemory>(m_tableKey, m_semaphoreKey);
    m_table->SetParameterReader(&ProbeParameterReader::Read);
    connect(m_table.get(), &DevicesSharedMemory::Log, this, qOverload<QString, quint32, bool>(&ConnectProbeDialog::Log));
    m_devices.clear();
    // Makes the next RefreshDeviceTable rebuild the rows even if the new device list equals the
    // cleared one.
    m_devicesShown = false;
}

void ConnectProbeDialog::LogText(const QString &text, quint32 level, bool showBox)
{
    emit Log(text, level, showBox);
}

bool ConnectProbeDialog::FlashBusy() const
{
    return m_flash && m_flash->IsBusy();
}

// ---------------------------------------------------------------- showing and scanning

void ConnectProbeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored setting replaces the member at each show, so the button text and the search
    // animation follow what the settings say.
    m_connected = Settings()->value("Probe/Connected", false).toBool();
    if (!m_connected) {
        m_ui->progress_widget->startAnimation();
        m_ui->searchingForDevices_label->show();
    }
    m_scanTimer.start();
    UpdateFeedback();
}

void ConnectProbeDialog::hideEvent(QHideEvent *event)
{
    m_ui->progress_widget->stopAnimation();
    m_scanTimer.stop();
    QDialog::hideEvent(event);
}

void ConnectProbeDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

void ConnectProbeDialog::FitColumns()
{
    // The columns share the table's width in the proportions 1, 1, 1.5, 1, 1.25, 1 and 2.5, but
    // none is narrower than its title and its cells need in the font of the moment: such a column
    // gets what it needs and the others share the rest. The table, and with it the dialog, is
    // never narrower than all needs together.
    QTreeWidget *tree = m_ui->devices_treeWidget;
    const double factors[] = {1, 1, 1.5, 1, 1.25, 1, 2.5};
    constexpr int columns = 7;
    int needs[columns];
    int needed = 0;
    // A cell's text has the item views' margin on either side, and a pixel for the rounding of
    // its glyphs' positions.
    const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + 1;
    for (int c = 0; c < columns; ++c) {
        needs[c] = tree->header()->sectionSizeHint(c);
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = tree->topLevelItem(row);
            needs[c] = qMax(needs[c], qCeil(QFontMetricsF(item->font(c)).horizontalAdvance(item->text(c))) + margins);
        }
        needed += needs[c];
    }
    // Frame and scroll bar are added to the needs, so the columns still fit when the vertical
    // scroll bar takes its part of the width.
    const int tableWidth = qMax(TableMinimumWidth, needed + 2 * tree->frameWidth()
                                                       + tree->verticalScrollBar()->sizeHint().width());
    if (tree->minimumWidth() != tableWidth)
        tree->setMinimumWidth(tableWidth);
    // The dialog's own least width (which the layout does not raise) follows what it shows; a
    // dialog sized to its contents while the table was hidden is widened when the table appears.
    if (layout() != nullptr) {
        const int least = qMax(DialogMinimumWidth, layout()->totalMinimumSize().width());
        if (minimumWidth() != least)
            setMinimumWidth(least);
    }
    bool atNeed[columns] = {};
    int free = 0;
    double shares = 0;
    // Each pass shares the remaining width among the columns not yet fixed and fixes those whose
    // share is too small. With a viewport of 925 the shares are 100 per factor 1; if the last
    // column needs 300 instead of its 250, it is fixed and 625 / 6.75 = 92.6 is left per factor 1.
    // A column needing 95 passed before and fails now, hence another pass. Every repeat fixes at
    // least one more column, so the loop ends.
    for (bool settled = false; !settled;) {
        settled = true;
        free = tree->viewport()->width();
        shares = 0;
        for (int c = 0; c < columns; ++c) {
            if (atNeed[c])
                free -= needs[c];
            else
                shares += factors[c];
        }
        for (int c = 0; c < columns; ++c) {
            if (!atNeed[c] && (shares <= 0 || free * factors[c] / shares < needs[c])) {
                atNeed[c] = true;
                settled = false;
            }
        }
    }
    // free and shares come from the last pass, which fixed nothing new, so they match atNeed. A
    // column not at its need has contributed to shares, so the division is never by zero; int()
    // rounds down and keeps the sum within the viewport.
    for (int c = 0; c < columns; ++c)
        tree->setColumnWidth(c, atNeed[c] ? needs[c] : int(free * factors[c] / shares));
}

void ConnectProbeDialog::ScanUsb()
{
    // A scan waits for a flash operation (its caller is further up this stack).
    if (m_scanning || FlashBusy())
        return;
    // While this is set, a click on Connect or Close is just noted in a request flag; both are
    // carried out below, once the scan is over.
    m_scanning = true;
    if (m_driver) {
        m_deviceCount = m_driver->DeviceCount();
        // The shared table is brought up to date first, since RefreshDeviceTable shows its entries
        // and UpdateFeedback judges the list stored there.
        if (m_table)
            m_table->Refresh(m_driver->Devices());
        RefreshDeviceTable();
        UpdateFeedback();
    }
    m_scanning = false;
    if (m_closeRequested) {
        m_closeRequested = false;
        close();
    }
    if (m_connectRequested)
        ConnectAction();
}

void ConnectProbeDialog::RefreshDeviceTable()
{
    const QList<DeviceInfo> entries = m_table ? m_table->Entries() : QList<DeviceInfo>();
    // An unchanged list leaves the rows alone, so the periodic scan does not disturb the user's
    // selection.
    if (m_devicesShown && entries == m_devices)
        return;
    QTreeWidget *tree = m_ui->devices_treeWidget;
    // The table is shown only if there are devices and all of them are multi-device capable. The
    // rows are filled in either case, because connecting reads the device number and state from
    // the current row even when the table is hidden.
    bool allMulti = !entries.isEmpty();
    for (const DeviceInfo &e : entries)
        allMulti = allMulti && e.MultiDevice;
    tree->setVisible(allMulti);
    tree->setMaximumHeight(allMulti ? tree->sizeHint().height() : 0);
    adjustSize();

    // The serial number of the current row has to be read before clear() deletes the items; it
    // finds the same device again among the new rows.
    const QString remembered = CurrentRowText(2);
    tree->clear();
    const qint64 ownPid = QCoreApplication::applicationPid();
    QTreeWidgetItem *own = nullptr;
    QTreeWidgetItem *same = nullptr;
    for (const DeviceInfo &e : entries) {
        QStringList cells;
        // The column order is relied on elsewhere: 1 is the multi-device flag, 2 the serial
        // number, 5 the number passed to Driver::Open and 6 the state. A MaxLineRate of 12500 is
        // shown as "12.5 Gb/s".
        cells << (e.MultiDevice ? e.Name : "-") << (e.MultiDevice ? "yes" : "no") << (e.MultiDevice ? e.Serial : "-")
              << (e.MultiDevice ? QString::number(e.NrOfLanes) : "-")
              << (e.MultiDevice ? QString("%1 Gb/s").arg(e.MaxLineRate / 1000.0, 0, 'g', -1) : "-")
              << QString::number(e.DeviceId);
        QFont font = tree->font();
        // These texts are also parsed: RunConnectAction looks for "Free" and PidOf for "pid" with
        // the number as the last word. Changing the wording means changing both.
        if (!e.InUse) {
            cells << "Free to use";
        } else if (e.OwnerPid == ownPid) {
            cells << QString("Used by this application (pid %1)").arg(e.OwnerPid);
            font.setWeight(75);
        } else {
            cells << QString("Used by other application (pid %1)").arg(e.OwnerPid);
        }
        auto *item = new QTreeWidgetItem(tree, cells);
        for (int c = 0; c < cells.size(); ++c) {
            item->setTextAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
            item->setFont(c, font);
        }
        if (e.InUse && e.OwnerPid == ownPid && !own)
            own = item;
        if (!same && !remembered.isEmpty() && cells.at(2) == remembered)
            same = item;
    }
    // This application's own device comes first, then the one selected before, then the first row.
    // With no rows topLevelItem(0) is null and nothing becomes current.
    QTreeWidgetItem *current = own ? own : same ? same : tree->topLevelItem(0);
    if (current)
        tree->setCurrentItem(current);
    m_devices = entries;
    m_devicesShown = true;
    FitColumns();
}

// Takes the last word of a state text and drops the bracket: "Used by this application (pid 4711)"
// gives "4711)" and then 4711. A text without "pid", such as "Free to use", or without a valid
// number gives -1.
qint64 ConnectProbeDialog::PidOf(const QString &state)
{
    if (!state.contains("pid"))
        return -1;
    QString last = state.section(' ', -1);
    last.remove(')');
    bool ok = false;
    const qint64 pid = last.toLongLong(&ok);
    return ok ? pid : -1;
}

QString ConnectProbeDialog::CurrentRowText(int column) const
{
    const QTreeWidgetItem *item = m_ui->devices_treeWidget->currentItem();
    // Without a current row the text is empty, so CurrentRowMultiDevice is false and PidOf gives
    // -1.
    return item ? item->text(column) : QString();
}

bool ConnectProbeDialog::CurrentRowMultiDevice() const
{
    return CurrentRowText(1) == "yes";
}

void ConnectProbeDialog::UpdateFeedback()
{
    QString text;
    bool enabled = false;
    if (m_connected) {
        text = QString("Connected to %1.").arg(ProbeName) + "\nPress 'Disconnect' to disconnect the probe."
               + "\nPress 'Close' to continue with the current probe.";
        m_ui->connect_pushButton->setText("Disconnect");
        // Disconnecting is offered only while the current row is a device held by this process;
        // selecting another row disables the button.
        enabled = PidOf(CurrentRowText(6)) == QCoreApplication::applicationPid();
    } else {
        m_ui->connect_pushButton->setText("Connect");
        bool allMulti = true;
        for (const DeviceInfo &e : qAsConst(m_devices))
            allMulti = allMulti && e.MultiDevice;
        // The count is tested first, because allMulti is also true for an empty list. Several
        // probes can be connected to only if every one of them is multi-device capable.
        if (m_deviceCount == 0) {
            text = "No device found."
                   + QString("\nPlease connect an %1 or press 'Close' to continue without probe.").arg(ProbeName);
        } else if (m_deviceCount == 1 || allMulti) {
            text = "Probe found.\nPress 'Connect' to connect to the probe.\nPress 'Close' to continue without probe.";
            enabled = true;
        } else {
            text = QString("<font color=\"red\">") + "Multiple probes detected!<br>"
                   + "The firmware of at least one of the connected probes does not support the connection of "
                     "multiple devices to a single host.<br>"
                   + QString("Please contact %1.").arg("Orvane") + "</font>";
        }
    }
    m_ui->feedback_label->setText(text);
    // During a connect action the button stays disabled whatever the state, which is why
    // ConnectAction clears m_inConnect before its final call of this method.
    m_ui->connect_pushButton->setEnabled(enabled && !m_inConnect);
}

// ---------------------------------------------------------------- connecting

void ConnectProbeDialog::on_connect_pushButton_clicked()
{
    ConnectAction();
}

void ConnectProbeDialog::on_close_pushButton_clicked()
{
    if (m_scanning || m_inConnect) {
        // ScanUsb or ConnectAction closes the dialog when it has finished; closing at once would
        // pull it away in the middle of the running step.
        m_closeRequested = true;
        return;
    }
    close();
}

bool ConnectProbeDialog::FirmwareCheckEnabled() const
{
    const std::optional<bool> disabled =
        DbgCfgIni(m_switchFile).Switch("DisableFirmwareUpdate", DbgCfgIni::KeyMatch::Containment);
    // A switch that is not found has no value and counts as not disabled, so the firmware check
    // runs by default.
    return !disabled.value_or(false);
}

void ConnectProbeDialog::ConnectAction()
{
    if (m_scanning) {
        m_connectRequested = true;
        return;
    }
    m_connectRequested = false;
    // This can be reached again while RunConnectAction is on the stack, since ReleaseProbe
    // processes events and the message box runs its own event loop.
    if (m_inConnect) {
        LogText("The probe connection is being set up. Try again when it has finished.", 1, false);
        return;
    }
    // Closing the connection under a running flash operation would pull the link from under it.
    if (m_connected && FlashBusy()) {
        LogText("A flash operation is running on the probe. Disconnect again when it has finished.", 1, true);
        return;
    }
    m_inConnect = true;
    RunConnectAction();
    m_inConnect = false;
    // UsbDisconnected noted a loss that came during the action. It is called only now that
    // m_inConnect is false; before that it would just note the loss again.
    if (m_lostDuringConnect) {
        m_lostDuringConnect = false;
        UsbDisconnected();
    }
    if (m_closeRequested) {
        m_closeRequested = false;
        close();
    }
    UpdateFeedback();
}

void ConnectProbeDialog::EndConnection()
{
    // Comes before m_connected is cleared, because ReleaseProbe tells the probe and frees the
    // table entry only while the flag is set.
    ReleaseProbe();
    m_connected = false;
    emit Connection(false);
    Settings()->setValue("IP/Connected", false);
}

void ConnectProbeDialog::RunConnectAction()
{
    // ConnectAction calls UpdateFeedback after this method returns, so every early return below
    // still gets the button set again.
    m_ui->connect_pushButton->setEnabled(false);
    m_ui->searchingForDevices_label->hide();

    // Any state but a free one asks first. A refusal returns before anything is opened, released
    // or written to the settings.
    if (!m_connected && !CurrentRowText(6).contains("Free")) {
        const QMessageBox::StandardButton answer =
            VelMsgBox::question(this, "Device Conflict", "This device is used by another application.\nAre you sure you want to connect?",
                                QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    bool ok = false;
    const int port = m_ui->devices_treeWidget->currentItem() ? CurrentRowText(5).toInt(&ok) : -1;
    // No usable row gives -1, held here as 0xFFFFFFFF and turned back into -1 by the qint32 casts
    // for the table.
    m_port = quint32(ok ? port : -1);

    bool opened = false;
    if (m_connected) {
        ReleaseProbe();
        m_connected = false;
        LogText("Probe disconnected.", 0, false);
        if (m_table)
            m_table->Release(qint32(m_port));
    } else {
        opened = OpenProbe(ok ? port : -1) == 0;
        if (opened) {
            m_connected = true;
            if (m_table)
                m_table->Claim(qint32(m_port));
        } else {
            // OpenProbe may have failed after opening the driver, so the driver is closed here.
            // m_connected is still false, therefore ReleaseProbe leaves the table entry alone and
            // it is released below.
            ReleaseProbe();
            m_connected = false;
            LogText("Failed to connect to the probe.", 2, true);
            if (m_table)
                m_table->Release(qint32(m_port));
        }
    }

    emit Connection(m_connected);
    if (!m_connected)
        Settings()->setValue("IP/Connected", false);
    Settings()->setValue("Probe/Connected", m_connected);

    if (opened && m_connected && FirmwareCheckEnabled() && m_firmwareCheck) {
        if (m_firmwareCheck(m_access, m_flash, this) != 0) {
            EndConnection();
            Settings()->setValue("Probe/Connected", false);
            LogText("Failed to connect to the probe.", 2, true);
            close();
            return;
        }
    }
    // Both a disconnect and a failed open end here; what follows is for a freshly opened probe
    // only.
    if (!opened) {
        close();
        return;
    }

    if (m_connected) {
        // ReleaseProbe reads this setting back to decide whether the control register is written
        // before the driver closes.
        Settings()->setValue("Probe/MultiDevice", CurrentRowMultiDevice());
        SPIFlashParameters parameters(m_flash, m_access);
        connect(&parameters, qOverload<QString, quint32, bool>(&SPIFlashParameters::Log), this,
                qOverload<QString, quint32, bool>(&ConnectProbeDialog::Log));
        QString problem;
        quint32 code = 0;
        const quint32 status = parameters.Read();
        if (status != 0) {
            problem = "Failed to read flash parameters.\n";
            code = status;
        } else {
            Settings()->setValue("Probe/NrOfLanes", parameters.NrOfLanes());
            Settings()->setValue("Probe/MaxLineRate", parameters.MaxLineRate());
            Settings()->setValue("Probe/MemorySize", parameters.MemorySize());
            Settings()->setValue("Probe/Name", parameters.Name());
            Settings()->setValue("Probe/SerialNumber", parameters.SerialNumberText());
            emit ReadFlashParams();
            // Without project settings both requirements are 0, so neither comparison below can
            // fail.
            const int required = m_linkSettings ? m_linkSettings->Upstream()->NrOfEnabledMGTs() : 0;
            const qint64 requiredMbps = m_linkSettings ? m_linkSettings->RefClock()->LineRate() / 1000000 : 0;
            const QString head = QString("The project configuration exceeds the %1 features.\n").arg(ProbeName);
            // Lanes are compared before the rate, so just the first excess is reported. The rates
            // are in Mb/s: 16000 required against a maximum of 12500 is reported as 16 Gb/s and
            // 12.5 Gb/s.
            if (quint32(required) > parameters.NrOfLanes()) {
                problem = head + "The required number of transceiver lanes is " + QString::number(required)
                          + ", but only " + QString::number(parameters.NrOfLanes())
                          + QString(" %1 supported by the %2.\n\n")
                                .arg(parameters.NrOfLanes() == 1 ? "is" : "are", ProbeName);
                code = NotSupported;
            } else if (qint64(parameters.MaxLineRate()) < requiredMbps) {
                problem = head + "The required line rate is " + QString::number(requiredMbps / 1000.0, 'g', 6)
                          + QString(" Gb/s, but the connected %1 runs at maximum ").arg(ProbeName)
                          + QString::number(parameters.MaxLineRate() / 1000.0, 'g', 6) + " Gb/s.\n\n";
                code = NotSupported;
            }
        }
        // EndConnection clears m_connected, so the block below is skipped and the dialog closes
        // without a start-up signal.
        if (!problem.isEmpty()) {
            EndConnection();
            problem += ReturnMessages::instance()->GetMessage(code);
            Settings()->setValue("Probe/Connected", false);
            LogText(problem, 2, true);
        }
    }

    if (m_connected) {
        if (m_revisionLog)
            m_revisionLog(m_access, this);
        Settings()->setValue("Probe/Connected", true);
        LogText("\nProbe connected.", 0, false);
        // Bit 15 set means no start-up signal: 0x0001 emits ProbeStartup(true), 0x8001 does not. A
        // failed read is logged, but the connection stays up.
        quint16 type = 0;
        // Without the register the probe's image is unknown: no start-up for it.
        if (const quint32 status = m_access->Read(FirmwareTypeRegister, &type))
            LogText(ReturnMessages::instance()->GetMessageWithId(status), 2, false);
        else if (!(type & 0x8000))
            emit ProbeStartup(true);
    }
    close();
}

// Returns 0 when driver, device and, if there is one, oscillator are ready. On a failure after
// Open the driver is left open; the caller closes it through ReleaseProbe.
quint32 ConnectProbeDialog::OpenProbe(int port)
{
    if (!m_driver)
        return quint32(-1);
    if (const int status = m_driver->Open(port))
        return quint32(status);
    InitDevice init(m_access, m_packetIntf);
    quint32 status = init.Init(64, false, CurrentRowMultiDevice());
    if (status == 0 && m_oscillator)
        status = m_oscillator->Init();
    if (status != 0)
        LogText(ReturnMessages::instance()->GetMessage(status), 2, false);
    return status;
}

void ConnectProbeDialog::ReleaseProbe()
{
    emit DisableCheckIpLink();
    // Only an established connection gets the farewell to the probe; after a failed open or a lost
    // device just the driver is closed and the signals go out.
    if (m_connected && m_driver) {
        m_driver->PrepareDisconnect();
        if (!Settings()->value("Probe/MultiDevice", false).toBool() && m_access) {
            // Value and mask are both 0x80, so bit 7 is set and the other bits of the register
            // keep their values.
            m_access->Write(ControlRegister, 0x80, 0x80);
            QElapsedTimer pause;
            pause.start();
            // Waits before the driver is closed while the user interface stays alive. Slots can
            // therefore run in here, among them those of this dialog.
            while (pause.elapsed() < m_releasePauseMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(1);
            }
        }
        if (m_table)
            m_table->Release(qint32(m_port));
    }
    if (m_driver)
        m_driver->Close();
    emit ProbeStartup(false);
}

void ConnectProbeDialog::UsbDisconnected()
{
    if (m_inConnect || FlashBusy()) {
        // Handled once the running operation has come back.
        if (m_inConnect)
            m_lostDuringConnect = true;
        else
            QTimer::singleShot(RetryBusyMs, this, &ConnectProbeDialog::UsbDisconnected);
        return;
    }
    if (!m_connected)
        return;
    // Cleared before ReleaseProbe, so that no register write and no pause are spent on a device
    // that has gone.
    m_connected = false;
    ReleaseProbe();
    emit Connection(false);
    Settings()->setValue("IP/Connected", false);
    Settings()->setValue("Probe/Connected", false);
    emit ProbeStartup(false);
    m_ui->connect_pushButton->setEnabled(true);
    LogText(QString("The %1 has been disconnected!").arg(ProbeName), 1, true);
}

// ---------------------------------------------------------------- script operations

QStringList ConnectProbeDialog::DeviceSerials() const
{
    // The serials come in row order; a device without multi-device support contributes "-".
    QStringList serials;
    const QTreeWidget *tree = m_ui->devices_treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        serials.append(tree->topLevelItem(i)->text(2));
    return serials;
}

bool ConnectProbeDialog::ConnectToSerial(const QString &serial)
{
    // An existing connection returns true whatever serial is asked for; a disabled button or a
    // running connect action refuses the request.
    if (m_connected || !m_ui->connect_pushButton->isEnabled() || m_inConnect)
        return m_connected;
    // With an empty serial, or a current row that is not multi-device capable, the connection goes
    // to the current row as it is.
    if (CurrentRowMultiDevice() && !serial.isEmpty()) {
        QTreeWidget *tree = m_ui->devices_treeWidget;
        QTreeWidgetItem *match = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            // The first match wins and case is ignored, so "ab12" finds "AB12"; all other rows are
            // deselected.
            const bool same = !match && item->text(2).compare(serial, Qt::CaseInsensitive) == 0;
            if (same)
                match = item;
            item->setSelected(same);
        }
        if (!match)
            return false;
        // RunConnectAction reads the current item, not the selection, so selecting the row alone
        // would connect to the wrong device.
        tree->setCurrentItem(match);
    }
    ConnectAction();
    return m_connected;
}

bool ConnectProbeDialog::Disconnect()
{
    // ConnectAction toggles, so calling it while not connected would connect instead. The result
    // is false when the action was refused, for example during a flash operation.
    if (m_connected)
        ConnectAction();
    return !m_connected;
}
