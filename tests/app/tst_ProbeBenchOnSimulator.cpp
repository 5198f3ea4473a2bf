// The hidden Probe Bench action of the main window with the simulated probe connected: one bench
// at a time, each deleted once after its close, and the bench's IP ROM box steering the link's
// configuration check at the next bring-up.

#include "SampleProjectOnSim.h"

#include "app/MainWindow.h"
#include "capture/control/SystemControl.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/bench/ProbeBench.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "sim/bus/SimBench.h"
#include "sim/core/SimDebugCore.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class ProbeBenchOnSimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    // The box mirrors and sets "IP/Rom/DisableCheck"; a bring-up with it set reads no
    // identification ROM, one after it is cleared reads it again.
    void benchRoundsAndTheRomSwitch()
    {
        SampleProjectOnSim sample;
        QVERIFY(sample.copied);
        const QString project = sample.project;
        const std::shared_ptr<SimDebugCore> core = SimBench::InstalledCore();
        QVERIFY(core);
        const auto romReads = [&core] {
            int n = 0;
            for (const QByteArray &frame : core->Frames())
                n += frame.startsWith(QByteArray::fromHex("40af")) ? 1 : 0;
            return n;
        };
        AppRuntimeSettings *store = AppRuntimeSettings::instance();
        store->remove("IP/Rom/DisableCheck");
        AppArguments noArguments{QStringList{"VeldrixDashboard"}};
        {
            MainWindow window;
            window.SetCommandLine(&noArguments);
            QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
            QCOMPARE(window.OpenProjectFile(project, false, true), 0u);
            // The configuration check's closing line, one per bring-up.
            int checks = 0;
            connect(window.CaptureEngine(), qOverload<QString, quint32, bool>(&SystemControl::Log),
                    [&checks](const QString &text, quint32, bool) { checks += text.contains(" revision : ") ? 1 : 0; });
            window.findChild<QAction *>("action_Connect_Probe")->trigger();
            ConnectProbeDialog *dialog = window.ProbeDialog();
            const auto bringUp = [&] {
                const int earlier = checks;
                QTRY_VERIFY_WITH_TIMEOUT(dialog->ConnectToSerial(QString()), Waits::ReplyMs);
                QTRY_VERIFY_WITH_TIMEOUT(checks > earlier, Waits::ReplyMs);
            };
            bringUp();
            QCOMPARE(romReads(), 1);

            auto *action = window.findChild<QAction *>("action_Probe_Bench");
            QVERIFY(!action->isVisible());
            for (int round = 0; round < 3; ++round) {
                action->trigger();
                ProbeBench *bench = window.Bench();
                QVERIFY(bench && bench->isVisible());
                action->trigger();
                QCOMPARE(window.Bench(), bench);
                QCOMPARE(window.findChildren<ProbeBench *>().size(), 1);
                auto *box = bench->findChild<QCheckBox *>("disableIpRomCheck_checkBox");
                // Round 0 switches the check off, round 1 on again, round 2 leaves it.
                QCOMPARE(box->isChecked(), round == 1);
                if (round < 2)
                    box->click();
                QCOMPARE(store->value("IP/Rom/DisableCheck").toBool(), round == 0);

                QSignalSpy destroyed(bench, &QObject::destroyed);
                QVERIFY(bench->close());
                QVERIFY(!window.Bench());
                QCOMPARE(destroyed.size(), 0); // not inside its own close handling
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCOMPARE(destroyed.size(), 1);

                QVERIFY(dialog->Disconnect());
                bringUp();
                QCOMPARE(romReads(), QList<int>({1, 2, 3}).at(round));
            }
            // The machine's device table frees the probe for the suites after this one.
            QVERIFY(dialog->Disconnect());
        }
        store->remove("IP/Rom/DisableCheck");
    }
};

QTEST_MAIN(ProbeBenchOnSimulatorTest)
#include "tst_ProbeBenchOnSimulator.moc"
