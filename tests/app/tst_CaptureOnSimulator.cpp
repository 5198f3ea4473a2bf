// The main window on the simulated bench with the sample project, as ./run.sh starts it: the probe
// connects, the link to the simulated core comes up, and a capture of both units reaches the unit
// databases through the sample queue the window handed to the probe connection.

#include "SampleProjectOnSim.h"

#include "app/MainWindow.h"
#include "capture/control/SystemControl.h"
#include "foundation/app/AppArguments.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/widgets/StatusIndicators.h"
#include "project/CfgDBWaveViewer.h"
#include "sim/bus/SimBench.h"
#include "support/Waits.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// Drives the window as a user would, finding its actions and buttons by object name, and then
// starts the capture directly on the window's engine. The steps build on each other: project open,
// probe connected, link up, capture. Steps that finish later are awaited with QTRY macros, which
// keep the event loop running and end the test if the timeout passes.
class CaptureOnSimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void sampleProjectCapturesThroughTheWindow()
    {
        SampleProjectOnSim sample;
        QVERIFY(sample.copied);
        const QString project = sample.project;
        const QTemporaryDir &folder = sample.folder;
        AppArguments noArguments{QStringList{"VeldrixDashboard"}};
        {
            // The inner block destroys the window before the arguments it was given by address and
            // before the sample and its folder.
            MainWindow window;
            window.SetCommandLine(&noArguments);
            QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
            QCOMPARE(window.OpenProjectFile(project, false, true), 0u);
            QVERIFY(window.CaptureEngine());

            window.findChild<QAction *>("action_Connect_Probe")->trigger();
            ConnectProbeDialog *dialog = window.ProbeDialog();
            auto *tree = dialog->findChild<QTreeWidget *>("devices_treeWidget");
            QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, Waits::ReplyMs);
            auto *button = dialog->findChild<QPushButton *>("connect_pushButton");
            // click() does nothing on a disabled button, so the wait must come first.
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), Waits::ReplyMs);
            button->click();
            // Checked without a wait: the connection must be made by the time click() returns,
            // while the link may come up later.
            QVERIFY(dialog->IsConnected());
            auto *fpga = window.Indicators()->findChild<QLabel *>("fpgaLinkIcon_label");
            QTRY_COMPARE_WITH_TIMEOUT(fpga->toolTip(), QString("The link with VELDRIX IP is up."), Waits::ReplyMs);

            QList<QPair<uint, bool>> ends;
            // Connected before the capture starts, so that no early end is missed.
            connect(window.CaptureEngine(), &SystemControl::SdfEncodingDone,
                    [&](uint unit, bool ok) { ends << qMakePair(unit, ok); });
            window.CaptureEngine()->StartCapture(false, {0, 1});
            QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, Waits::ReplyMs);
            // The order counts too: unit 1 ending before unit 0 fails here.
            QCOMPARE(ends, (QList<QPair<uint, bool>>{{0, true}, {1, true}}));
            QVERIFY(QFileInfo::exists(folder.path() + "/demo/CU0.counters.sdf"));
            QVERIFY(QFileInfo::exists(folder.path() + "/demo/CU1.aux.sdf"));
        }
    }
};

QTEST_MAIN(CaptureOnSimulatorTest)
#include "tst_CaptureOnSimulator.moc"
