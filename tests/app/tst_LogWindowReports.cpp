// Reports that reach the user in the main window's log window: the probe remapping dialog's
// failure to delete a group's wave files, and, on the simulated bench whose FPGA holds another
// project's debug core than the open project's link can reach, the note naming the project whose
// core the simulated FPGA holds, once, however often the link check starts again (the bench set
// up and wired by the program's own SimulatorMode).
//
// The remapping dialog runs in a nested event loop, which returns at once after the application's
// loop was told to quit (as closing a main window that is not shown does): no case here closes one.

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/SimulatorMode.h"
#include "foundation/app/AppArguments.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBWaveViewer.h"
#include "sim/bus/SimBench.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "ui/coreinsertion/remap/ConfirmProbeRemapping.h"
#include "ui/coreinsertion/remap/DataProbesRemapping.h"
#include "ui/debugging/groups/DataGroupSelectionWidget.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class TestLogWindowReports : public QObject
{
    Q_OBJECT

private slots:
    void remappingThatCannotDeleteTheWaveFilesSaysSoInTheLog();
    void linkThatDoesNotComeUpNamesTheHeldCoreOnce();
};

void TestLogWindowReports::remappingThatCannotDeleteTheWaveFilesSaysSoInTheLog()
{
    // The shown group's database path is taken by a folder with a file in it, which no one
    // (root included) removes as a file: the remapping's deletion of the wave files fails.
    BoxRecorder boxes;
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("demo.vpj"));
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
    QVERIFY(QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner));
    const QString sdf = folder.filePath(QStringLiteral("CU0.sdf"));
    QVERIFY(QDir().mkpath(sdf + QStringLiteral("/in-the-way")));

    AppArguments noArguments{QStringList{"VeldrixDashboard"}};
    MainWindow window;
    window.SetCommandLine(&noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    QCOMPARE(window.OpenProjectFile(project, false, true), 0u);
    window.findChild<QAction *>("action_Design_Debugging")->trigger();
    CfgDBCaptureUnitSettings *entry = window.Project()->DesignDebugging()->CaptureUnitSettings(0);
    QVERIFY(entry);
    const int group = entry->DataGroup();
    entry->DataGroups()->DataGroupSettings(group)->WaveViewer()->SetSdfFile(sdf);
    DesignDebuggingSingleCaptureUnit *tab = window.DebuggingPage()->Tab(0);
    QVERIFY(tab);
    auto *selector = tab->findChild<DataGroupSelectionWidget *>();
    QVERIFY(selector);

    // In the dialog: the shown group is remapped and the change applied; the failure leaves the
    // dialog open, and it is closed then. Any other window that turns up is closed, so nothing
    // waits on it.
    bool stayedOpen = false;
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<DataProbesRemapping *>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        dialog->ProbesRemapped(0, group);
        ModalDialogs::WhenModal(
            [](QWidget *confirm) {
                if (qobject_cast<ConfirmProbeRemapping *>(confirm))
                    confirm->findChild<QPushButton *>("apply_pushButton")->click();
                else
                    confirm->close();
            },
            dialog);
        dialog->findChild<QPushButton *>("done_pushButton")->click();
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    selector->on_editProbes_pushButton_clicked();
    QVERIFY2(stayedOpen, "the dialog closed although the wave files were not deleted");
    QVERIFY(QFileInfo(sdf).isDir());

    const QString log = window.Log()->TextView()->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("Failed to delete the wave files of capture unit \"%1\"")
                              .arg(window.Project()->CoreInsertion()->CaptureUnits()->CaptureUnit(0)->Name())),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("The probe remapping is not applied.")), qPrintable(log));
}

void TestLogWindowReports::linkThatDoesNotComeUpNamesTheHeldCoreOnce()
{
    BoxRecorder boxes;
    QTemporaryDir folder;
    // The FPGA holds the sample's core (one upstream lane); the open project is the sample with
    // a second upstream lane, which that core never reports ready.
    const QString held = folder.filePath(QStringLiteral("held.vpj"));
    const QString open = folder.filePath(QStringLiteral("open.vpj"));
    const QByteArray sample = TestFiles::Read(VEL_SOURCE_DIR "/examples/demo/demo.vpj");
    QByteArray twoLanes = sample;
    twoLanes.replace("EnableMGT0=\"1\" EnableMGT1=\"0\"", "EnableMGT0=\"1\" EnableMGT1=\"1\"");
    QVERIFY(twoLanes != sample);
    QVERIFY(TestFiles::Write(held, sample));
    QVERIFY(TestFiles::Write(open, twoLanes));
    // Set up as the program does with VELDRIX_USBHOST=sim when started on the held project.
    qputenv("VELDRIX_USBHOST", "sim");
    qunsetenv("VELDRIX_SIM_PROJECT");
    SimulatorMode::Install(held);

    AppArguments noArguments{QStringList{"VeldrixDashboard"}};
    {
        MainWindow window;
        window.SetCommandLine(&noArguments);
        SimulatorMode::Wire(window);
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
        QCOMPARE(window.OpenProjectFile(open, false, true), 0u);
        window.findChild<QAction *>("action_Connect_Probe")->trigger();
        ConnectProbeDialog *dialog = window.ProbeDialog();
        auto *tree = dialog->findChild<QTreeWidget *>("devices_treeWidget");
        auto *button = dialog->findChild<QPushButton *>("connect_pushButton");
        QTRY_VERIFY_WITH_TIMEOUT(tree->topLevelItemCount() == 1 && button->isEnabled(), Waits::ReplyMs);
        button->click();

        const QString late = QStringLiteral("Connecting to VELDRIX IP is taking longer than expected...");
        const QString note = QStringLiteral("The simulated FPGA holds the debug core of project \"%1\".")
                                 .arg(QDir::toNativeSeparators(held));
        QPlainTextEdit *view = window.Log()->TextView();
        auto count = [view](const QString &text) { return view->toPlainText().count(text); };
        constexpr int Generous = 60000;
        QTRY_VERIFY_WITH_TIMEOUT(count(late) == 1 && count(note) == 1, Generous);
        QVERIFY2(view->toPlainText().indexOf(late) < view->toPlainText().indexOf(note), qPrintable(view->toPlainText()));

        // The check starts again (as after a probe start-up) and takes long again: no second note.
        emit dialog->DisableCheckIpLink();
        emit dialog->ProbeStartup(true);
        QTRY_VERIFY_WITH_TIMEOUT(count(late) == 2, Generous);
        QCOMPARE(count(note), 1);
        QCOMPARE(count(QStringLiteral("holds no debug core")), 0);
        emit dialog->DisableCheckIpLink();
    }
    SimBench::Uninstall();
    qunsetenv("VELDRIX_USBHOST");
}

QTEST_MAIN(TestLogWindowReports)
#include "tst_LogWindowReports.moc"
