// The main window with the simulated probe bench, as VELDRIX_USBHOST=sim sets it up: Connect
// Device lists the probe, connects it, and the status strip shows it connected.

#include "app/MainWindow.h"
#include "app/LogWindow.h"
#include "app/OptionsDialog.h"
#include "capture/control/SystemControl.h"
#include "capture/link/SystemStartUp.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/usb/Driver.h"
#include "probe/widgets/StatusIndicators.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimProbe.h"
#include "support/ModalDialogs.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

class ProbeConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void connectDeviceOnSimulatedBench()
    {
        VelMsgBox::Presenter before = VelMsgBox::SetPresenter(
            [](VelMsgBox::Kind, QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
               QMessageBox::StandardButton) { return QMessageBox::Ok; });
        const std::shared_ptr<SimBus> bus = SimBench::InstallDefault();
        QTemporaryDir folder;
        AppArguments noArguments{QStringList{"VeldrixDashboard"}};
        {
            MainWindow window;
            window.SetCommandLine(&noArguments);
            QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
            auto *action = window.findChild<QAction *>("action_Connect_Probe");
            QCOMPARE(action->text(), QString("Connect Device"));
            QVERIFY(!action->isEnabled());
            QCOMPARE(window.CreateProject("netlist", folder.path(), "bench"), 0);
            QVERIFY(action->isEnabled());

            action->trigger();
            ConnectProbeDialog *dialog = window.ProbeDialog();
            QVERIFY(dialog->isVisible());
            auto *tree = dialog->findChild<QTreeWidget *>("devices_treeWidget");
            QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, Waits::ReplyMs); // the dialog's own scan timer
            QCOMPARE(tree->topLevelItem(0)->text(5), QString("7"));
            auto *button = dialog->findChild<QPushButton *>("connect_pushButton");
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), Waits::ReplyMs);
            button->click();
            QVERIFY(dialog->IsConnected());
            QVERIFY(!dialog->isVisible());
            QVERIFY(window.Probe()->GetDriver()->IsOpen());
            auto *probeIcon = window.Indicators()->findChild<QLabel *>("probeIcon_label");
            QCOMPARE(probeIcon->toolTip(), QString("VELDRIX Probe is connected."));
            // The default bench's flash holds the shipped package's images: the check finds them up
            // to date, and the running image's revision is logged.
            const QString log = window.Log()->TextView()->toPlainText();
            QVERIFY2(log.contains("Info : Probe connected."), qPrintable(log));
            QVERIFY2(log.contains("Revision : "), qPrintable(log));
            QCOMPARE(AppRuntimeSettings::instance()->value("Probe/Name").toString(), QString("VLXP4-01"));

            // Options > HDMI output power reaches the connected probe at once (register 18, bit 0),
            // and a result word the engine leaves non-zero is logged as an error.
            window.CaptureEngine()->GetSystemStartUp()->SetHdmiPowerPauseMs(0);
            std::shared_ptr<SimProbe> probe = bus->ProbeOnPort(SimBench::DefaultPort);
            for (const bool on : {true, false}) {
                qint32 engineResult = -1;
                ModalDialogs::WhenModal([&](QWidget *modal) {
                    auto *options = qobject_cast<OptionsDialog *>(modal);
                    QVERIFY(options);
                    options->findChild<QCheckBox *>("hdmiPower_checkBox")->setChecked(on);
                    // Behind the window's own connection: sees what the engine left.
                    connect(options, &OptionsDialog::HdmiOutputPower, this, [&](qint32 *result, bool) {
                        engineResult = *result;
                        if (!on)
                            *result = qint32(0x80010004);
                    });
                    options->findChild<QPushButton *>("ok_pushButton")->click();
                });
                window.findChild<QAction *>("action_Options")->trigger();
                QCOMPARE(engineResult, 0);
                // A register write is posted: the probe applies it on its own thread.
                QTRY_COMPARE_WITH_TIMEOUT(probe->Register(18) & 1, on ? 1 : 0, Waits::ReplyMs);
            }
            QTRY_VERIFY_WITH_TIMEOUT(window.Log()->TextView()->toPlainText().contains(
                                         "Error : Failed to save project file.\nError : Message id : 0x80010004"),
                                     Waits::ReplyMs);
        }
        SimBench::Uninstall();
        VelMsgBox::SetPresenter(before);
    }
};

QTEST_MAIN(ProbeConnectionTest)
#include "tst_ProbeConnection.moc"
