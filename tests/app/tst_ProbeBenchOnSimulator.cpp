// The hidden Probe Bench action of the main window with the simulated probe connected: one bench
// at a time, each deleted once after its close, and the bench's IP ROM box steering the link's
// configuration check at the next bring-up; the entry shows when the switch file asks for it; the
// sensors read as a probe's do and the USB tab shows the connection the bench found.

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
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

class ProbeBenchOnSimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    // "ShowProbeBench = true" in the switch file shows the Help menu's entry, read anew each time
    // the menu opens; any other line, or no file, keeps it hidden.
    void theSwitchFileShowsTheEntry_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("visible");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("on") << QByteArray("ShowProbeBench = true\n") << true;
        QTest::newRow("on in any case, CR LF") << QByteArray("KeepTempDir = true\r\nShowProbeBench = TRUE\r\n") << true;
        QTest::newRow("off") << QByteArray("ShowProbeBench = false\n") << false;
        QTest::newRow("the last line decides") << QByteArray("ShowProbeBench = true\nShowProbeBench = no\n") << false;
        QTest::newRow("a fourth word") << QByteArray("ShowProbeBench = true now\n") << false;
        QTest::newRow("commented out") << QByteArray("#ShowProbeBench = true\n") << false;
    }
    void theSwitchFileShowsTheEntry()
    {
        QFETCH(QByteArray, lines);
        QFETCH(bool, visible);
        QTemporaryDir folder;
        const QString ini = folder.filePath("DbgCfg.ini");
        AppArguments noArguments{QStringList{"VeldrixDashboard"}};
        MainWindow window;
        window.SetCommandLine(&noArguments);
        window.SetSwitchFile(ini);
        auto *action = window.findChild<QAction *>("action_Probe_Bench");
        auto *help = window.findChild<QMenu *>("menu_Help");
        QVERIFY(help->actions().contains(action));
        if (!lines.isEmpty()) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(lines);
        }
        emit help->aboutToShow();
        QCOMPARE(action->isVisible(), visible);
        // Edited while the program runs: the next opening of the menu follows the file.
        QFile::remove(ini);
        emit help->aboutToShow();
        QVERIFY(!action->isVisible());
    }

    // The USB tab shows "Disconnected" before the probe is connected and "Connected" after; with
    // the probe connected, the sensors tab reads a cool board on its nominal supplies.
    void theBenchReadsTheSensorsOfAConnectedProbe()
    {
        SampleProjectOnSim sample;
        QVERIFY(sample.copied);
        AppArguments noArguments{QStringList{"VeldrixDashboard"}};
        MainWindow window;
        window.SetCommandLine(&noArguments);
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
        QCOMPARE(window.OpenProjectFile(sample.project, false, true), 0u);
        auto *benchAction = window.findChild<QAction *>("action_Probe_Bench");
        benchAction->trigger();
        QVERIFY(window.Bench());
        QVERIFY(window.Bench()->findChild<QRadioButton *>("disconnected_radioButton")->isChecked());
        QVERIFY(window.Bench()->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        window.findChild<QAction *>("action_Connect_Probe")->trigger();
        ConnectProbeDialog *dialog = window.ProbeDialog();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->ConnectToSerial(QString()), Waits::ReplyMs);
        benchAction->trigger();
        ProbeBench *bench = window.Bench();
        QVERIFY(bench);
        QVERIFY(bench->findChild<QRadioButton *>("connected_radioButton")->isChecked());
        QVERIFY(!bench->findChild<QRadioButton *>("disconnected_radioButton")->isChecked());

        bench->findChild<QPushButton *>("refresh_pushButton")->click();
        const auto reading = [bench](const char *name, const QString &unit) {
            const QString text = bench->findChild<QLineEdit *>(name)->text();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(-?[0-9.]+) ") + QRegularExpression::escape(unit) + "$").match(text);
            return m.hasMatch() ? m.captured(1).toDouble() : qQNaN();
        };
        const struct
        {
            const char *name;
            QString unit;
            double low, high;
        } expected[] = {{"tempFPGA_lineEdit", QStringLiteral("°C"), 20, 85},
                        {"tempDevice_lineEdit", QStringLiteral("°C"), 15, 60},
                        {"vccInt_lineEdit", QStringLiteral("mV"), 950, 1050},
                        {"vccBRAM_lineEdit", QStringLiteral("mV"), 950, 1050},
                        {"vccAux_lineEdit", QStringLiteral("mV"), 1710, 1890}};
        for (const auto &e : expected) {
            const double value = reading(e.name, e.unit);
            QVERIFY2(value >= e.low && value <= e.high,
                     qPrintable(QStringLiteral("%1: %2").arg(e.name, bench->findChild<QLineEdit *>(e.name)->text())));
        }

        // Both pages as the user sees them, for a look (VEL_GRAB_DIR names the folder).
        const QString grabs = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
        const auto grab = [bench, &grabs](const char *shown, const QString &name) {
            // Brings the tab pages holding the widget to the front, innermost first.
            QWidget *child = bench->findChild<QWidget *>(shown);
            for (QWidget *w = child->parentWidget(); w && w != bench; child = w, w = w->parentWidget())
                if (auto *stack = qobject_cast<QStackedWidget *>(w))
                    if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                        tabs->setCurrentWidget(child);
            QCoreApplication::processEvents();
            return bench->grab().save(grabs + '/' + name);
        };
        QVERIFY(grab("tempFPGA_lineEdit", QStringLiteral("probe-bench-sensors.png")));
        QVERIFY(grab("connected_radioButton", QStringLiteral("probe-bench-usb.png")));

        QVERIFY(bench->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The machine's device table frees the probe for the suites after this one.
        QVERIFY(dialog->Disconnect());
    }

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
