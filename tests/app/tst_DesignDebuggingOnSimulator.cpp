// The design-debugging page in the main window on the simulated bench with the sample project:
// runs started from the page's buttons reach the capture engine, the download shows its progress
// dialog, each tab's viewer opens its unit's new database, and a unit's automatic export writes
// its file beside the database.

#include "SampleProjectOnSim.h"

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/PendingRuns.h"
#include "capture/control/SystemControl.h"
#include "capture/download/SystemGetData.h"
#include "capture/link/SystemConfiguration.h"
#include "foundation/app/AppArguments.h"
#include "foundation/widgets/ClickableLabel.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/widgets/StatusIndicators.h"
#include "project/ArchiveManagerDialog.h"
#include "foundation/widgets/LineEditWithContextMenu.h"
#include "project/CfgDB.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBTriggerSettings.h"
#include "project/CfgDBWaveViewer.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/core/SimDebugCore.h"
#include "sim/probe/SimCaptureUnits.h"
#include "support/ModalDialogs.h"
#include "support/ScriptRows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WaitVerify.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/download/DataDownloadProgressDialog.h"
#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationTableView.h"
#include "ui/debugging/equation/EquationWidget.h"
#include "ui/debugging/equation/ValueWidget.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/WaveViewerWidget.h"
#include "ui/debugging/page/chDesignDebugging.h"
#include "viewer/shell/window/Tolvex.h"

#include "../ui/debugging/ViewerHold.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtMath>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Notes the titles the download progress dialogs take (the engine makes and deletes them).
class DialogWatch : public QObject
{
public:
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange)
            if (auto *dialog = qobject_cast<DataDownloadProgressDialog *>(object))
                titles << dialog->windowTitle();
        return false;
    }
};

// The main window on the simulated bench with a copy of the sample project, connected, the link
// to the simulated core up.
struct Bench
{
    Bench()
    {
        before = VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
            boxes << title + ": " + text;
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        project = folder.path() + "/demo.vpj";
        QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project);
        bus = SimBench::InstallDefault(project);
        window = std::make_unique<MainWindow>();
        window->SetCommandLine(&noArguments);
    }
    ~Bench()
    {
        window.reset();
        SimBench::Uninstall();
        VelMsgBox::SetPresenter(before);
    }

    // Opens the project, shows the page by its tool-bar action and connects the probe; empty, or
    // the step that failed.
    QString Start()
    {
        if (!QTest::qWaitFor([&] { return window->isVisible(); }, Waits::ReplyMs))
            return "window not shown";
        if (window->OpenProjectFile(project, false, true) != 0)
            return "project not opened";
        window->findChild<QAction *>("action_Design_Debugging")->trigger();
        page = window->findChild<DesignDebugging *>("DesignDebugging_page");
        if (page == nullptr || window->findChild<QStackedWidget *>("stackedWidget")->currentWidget() != page)
            return "page not shown";
        window->findChild<QAction *>("action_Connect_Probe")->trigger();
        ConnectProbeDialog *dialog = window->ProbeDialog();
        auto *tree = dialog->findChild<QTreeWidget *>("devices_treeWidget");
        auto *button = dialog->findChild<QPushButton *>("connect_pushButton");
        if (!QTest::qWaitFor([&] { return tree->topLevelItemCount() == 1 && button->isEnabled(); }, Waits::ReplyMs))
            return "no probe listed";
        button->click();
        auto *fpga = window->Indicators()->findChild<QLabel *>("fpgaLinkIcon_label");
        if (!QTest::qWaitFor([&] { return fpga->toolTip() == QLatin1String("The link with VELDRIX IP is up."); },
                             Waits::ReplyMs))
            return "link not up: " + fpga->toolTip() + " / " + boxes.join('|');
        return QString();
    }

    ClickableLabel *Button(int tab, const char *name)
    {
        return page->Tab(tab)->CaptureSettings()->findChild<ClickableLabel *>(name);
    }
    // Waits until a run button may be clicked: empty then, else why it may not. Captures that the
    // page says are off for a reason (a row before left the project at odds with the FPGA's core)
    // do not come on by themselves: the row fails at once, naming the reason, instead of waiting.
    QString RunButtonReady(QWidget *button)
    {
        const auto off = [this] { return page->Tab(0)->CaptureSettings()->CaptureOffReason(); };
        static_cast<void>(QTest::qWaitFor([&] { return button->isEnabled() || !off().isEmpty(); }, Waits::ReplyMs));
        if (button->isEnabled())
            return QString();
        if (!off().isEmpty())
            return QStringLiteral("captures are off: ") + off();
        QStringList going;
        for (int i = 0; i < page->TabCount(); ++i)
            if (page->Tab(i)->IsRunning())
                going << page->TabName(i) + QStringLiteral(": ") + page->Tab(i)->CaptureSettings()->PlainStatusText();
        if (!going.isEmpty())
            return QStringLiteral("the button stayed off; runs still go: ") + going.join(QStringLiteral("; "));
        return QStringLiteral("the button stayed off; the page says: ") + page->CaptureOffText();
    }
    QString RunButtonReady(int tab, const char *name) { return RunButtonReady(Button(tab, name)); }
    CfgDBCaptureSettings *Settings(int unit)
    {
        return window->Project()->DesignDebugging()->CaptureUnitSettings(unit)->CaptureSettings();
    }
    CfgDBWaveViewer *Record(int unit)
    {
        CfgDBCaptureUnitSettings *entry = window->Project()->DesignDebugging()->CaptureUnitSettings(unit);
        return entry->DataGroups()->DataGroupSettings(entry->DataGroup())->WaveViewer();
    }
    // Tab 0's automatic export as a CSV file into a folder that cannot be made when the capture
    // comes (a file took the place of its first folder after it was set), the viewer disabled or
    // not; or no automatic export.
    void ExportToNowhere(bool on, bool viewerDisabled)
    {
        CaptureSettingsWidget *panel = page->Tab(0)->CaptureSettings();
        const QString blocked = folder.path() + "/no";
        QFile::remove(blocked);
        panel->SetAutoExportEnabled(on);
        QCOMPARE(panel->SetExportOutputFolder(blocked + "/such/folder"), 0);
        panel->SetExportFileName("capture");
        panel->SetFileFormat(1);
        panel->SetDisableWaveViewer(on && viewerDisabled);
        QVERIFY(TestFiles::Write(blocked, "in the way"));
    }
    // Why such an export was not written, and where the capture is kept, as the end of a script
    // tells it.
    QString NowhereFailure() const
    {
        const QString blocked = folder.path() + "/no";
        return QStringLiteral("The automatic export of \"main\" was not written: Cannot make the folder %1/such/folder: "
                              "%1 is a file, not a folder.\nThe capture is kept in %2, from where the wave viewer "
                              "exports it again.")
            .arg(blocked, Data() + "/CU0.counters.sdf");
    }
    // The database folder of the project: "<folder>/demo".
    QString Data() const { return folder.path() + "/demo"; }

    QTemporaryDir folder;
    QString project;
    std::shared_ptr<SimBus> bus;
    AppArguments noArguments{QStringList{"VeldrixDashboard"}};
    std::unique_ptr<MainWindow> window;
    DesignDebugging *page = nullptr;
    QStringList boxes;
    VelMsgBox::Presenter before;
};

// Each signal's value at every sample of a database, from sdfdump's level-0 entries.
QMap<QString, QVector<quint64>> DumpedValues(const QString &sdf, quint64 samples)
{
    const QString tool = QStringLiteral(VEL_BINARY_DIR "/bin/sdfdump");
    QProcess dump;
    dump.start(tool, {sdf});
    dump.waitForFinished(Waits::ReplyMs);
    QMap<QString, QVector<quint64>> values;
    QMap<QString, QString> ids;
    for (const QString &line : QString::fromUtf8(dump.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.trimmed().split(' ');
        if (f.size() >= 7 && f.at(0) == "signal" && !line.contains(" source "))
            ids.insert(f.at(1), line.section('"', 1, 1));
    }
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        QProcess entries;
        entries.start(tool, {sdf, "--entries", it.key(), "0"});
        entries.waitForFinished(Waits::ReplyMs);
        QVector<quint64> v(int(samples), 0);
        for (const QString &line : QString::fromUtf8(entries.readAllStandardOutput()).split('\n')) {
            const QStringList f = line.trimmed().split(' ');
            if (f.size() != 2 || !f.at(1).startsWith("0x"))
                continue;
            const quint64 from = f.at(0).toULongLong();
            for (quint64 s = from; s < samples; ++s)
                v[int(s)] = f.at(1).mid(2).toULongLong(nullptr, 16);
        }
        values.insert(it.value(), v);
    }
    return values;
}

} // namespace

// One window on one bench for the whole suite (as a user would go on): the cases run in order.
class DesignDebuggingOnSimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_bench = std::make_unique<Bench>();
        QCOMPARE(m_bench->Start(), QString());
    }
    void cleanupTestCase()
    {
        m_bench.reset();
        m_hold.reset();
    }

    void anImmediateRunInTheFirstTabOpensItsCapture()
    {
        Bench &bench = *m_bench;
        // The engine enables captures once the link is up: the run buttons turn active.
        QCOMPARE(bench.RunButtonReady(0, "immediateRun_label"), QString());
        DialogWatch dialogs;
        QStringList states;
        QObject guard; // the connections below go with the case
        connect(bench.page->Tab(0), &DesignDebuggingSingleCaptureUnit::State, &guard,
                [&](const QString &s) { states << s; });
        Tolvex *viewer = bench.page->Tab(0)->WaveViewer()->Viewer();
        QSignalSpy opened(viewer, &Tolvex::DataBaseChanged);
        const QImage empty = bench.page->Tab(0)->grab().toImage();

        // "Done" comes with the stored capture.
        QList<int> storedAtDone;
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        connect(bench.page->Tab(0), &DesignDebuggingSingleCaptureUnit::State, &guard, [&](const QString &s) {
            if (s == QLatin1String("Done"))
                storedAtDone << panel->StoredCaptures();
        });

        QTest::mouseClick(bench.Button(0, "immediateRun_label"), Qt::LeftButton);
        const QString sdf = bench.Data() + "/CU0.counters.sdf";
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, Waits::ReplyMs);
        QCOMPARE(opened.at(0).at(0).toString(), sdf);
        QCOMPARE(bench.Record(0)->SdfFile(), sdf);
        QVERIFY(!viewer->FileName().isEmpty());
        QVERIFY2(states.contains("Done"), qPrintable(states.join('|')));
        QCOMPARE(storedAtDone, QList<int>{int(panel->NumberOfCaptures())});
        QCOMPARE(dialogs.titles.filter("Processing"), QStringList{"Processing Capture Unit 1 Data"});
        QVERIFY(!bench.page->Tab(0)->IsRunning());
        QVERIFY(bench.Button(0, "immediateRun_label")->isEnabled());
        QCOMPARE(bench.boxes, QStringList());

        // The waves are drawn: the viewer's wave area holds the green traces of the signals.
        bench.page->Tab(0)->resize(900, 700);
        Tolvex *shown = bench.page->Tab(0)->WaveViewer()->Viewer();
        auto traces = [&] {
            const QImage image = shown->grab().toImage();
            int green = 0;
            for (int y = image.height() / 4; y < image.height(); y += 2)
                for (int x = image.width() / 4; x < image.width(); x += 2) {
                    const QColor c = image.pixelColor(x, y);
                    green += c.green() > 150 && c.red() < 100 && c.blue() < 100 ? 1 : 0;
                }
            return green;
        };
        QTRY_VERIFY_WITH_TIMEOUT(traces() > 200, Waits::ReplyMs);
        const QImage shot = bench.page->Tab(0)->grab().toImage();
        QVERIFY(shot != empty);
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/design-debugging-tab.png");
    }

    void aMultipleStartCapturesBothUnits()
    {
        Bench &bench = *m_bench;
        MultipleCaptureWidget *multiple = bench.page->MultipleCapture();
        multiple->findChild<QCheckBox *>("selectDeselectAll_checkBox")->click();
        auto *run = multiple->findChild<ClickableLabel *>("triggerRun_label");
        QCOMPARE(bench.RunButtonReady(run), QString());
        QList<QPair<uint, bool>> ends;
        QObject guard; // the connection goes with the case
        connect(bench.window->CaptureEngine(), &SystemControl::SdfEncodingDone, &guard,
                [&](uint unit, bool ok) { ends << qMakePair(unit, ok); });
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(bench.page->Tab(0)->IsRunning() && bench.page->Tab(1)->IsRunning());
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, Waits::ReplyMs);
        QCOMPARE(ends, (QList<QPair<uint, bool>>{{0, true}, {1, true}}));
        for (int unit : {0, 1}) {
            Tolvex *viewer = bench.page->Tab(unit)->WaveViewer()->Viewer();
            QTRY_VERIFY_WITH_TIMEOUT(!viewer->FileName().isEmpty(), Waits::ReplyMs);
        }
        QCOMPARE(bench.Record(1)->SdfFile(), bench.Data() + "/CU1.aux.sdf");
        QTRY_VERIFY_WITH_TIMEOUT(!bench.page->Tab(1)->IsRunning(), Waits::ReplyMs);
    }

    // The automatic export writes the capture beside the database; with the viewer disabled
    // the database goes once the export holds the capture.
    void automaticExport_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("viewerDisabled");
        QTest::newRow("csv") << 1 << "csv" << false;
        QTest::newRow("vcd") << 3 << "vcd" << false;
        QTest::newRow("raw") << 0 << "raw" << false;
        QTest::newRow("csv, viewer disabled") << 1 << "csv" << true;
    }
    void automaticExport()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        QFETCH(bool, viewerDisabled);
        Bench &bench = *m_bench;
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        QCOMPARE(panel->SetAutoExportEnabled(true), 0);
        QCOMPARE(panel->SetExportOutputFolder(bench.Data()), 0);
        QCOMPARE(panel->SetExportFileName("capture"), 0);
        QCOMPARE(panel->SetFileFormat(format), 0);
        QCOMPARE(panel->SetExportRadix(1), 0);
        QCOMPARE(panel->SetDisableWaveViewer(viewerDisabled), 0);
        QCOMPARE(bench.RunButtonReady(0, "immediateRun_label"), QString());
        QObject guard; // the connections go with the case
        QList<bool> ends;
        connect(bench.window->CaptureEngine(), &SystemControl::SdfEncodingDone, &guard, [&](uint, bool ok) { ends << ok; });
        QCOMPARE(panel->SingleFromScript(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, Waits::ReplyMs);
        QCOMPARE(ends.at(0), true);
        const QString exported = bench.Data() + "/capture." + suffix;
        QVERIFY2(QFileInfo::exists(exported), qPrintable(exported));
        const QString sdf = bench.Data() + "/CU0.counters.sdf";
        QCOMPARE(QFileInfo::exists(sdf), !viewerDisabled);
        const quint64 samples = bench.Settings(0)->SamplesPerSegment() * bench.Settings(0)->NumberOfSegments();
        if (format == 1 && !viewerDisabled) {
            // Every row of the CSV holds the values the database holds at that sample.
            const QMap<QString, QVector<quint64>> dumped = DumpedValues(sdf, samples);
            QFile csv(exported);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
            const QStringList names = lines.at(0).split(',').mid(1);
            QCOMPARE(names.size(), 3);
            quint64 rows = 0;
            for (const QString &line : lines) {
                if (line.startsWith('#'))
                    continue;
                const QStringList f = line.split(',');
                const int sample = f.at(0).toInt();
                for (int i = 0; i < names.size(); ++i)
                    QCOMPARE(f.at(i + 1).toULongLong(nullptr, 16), dumped.value(names.at(i)).value(sample));
                ++rows;
            }
            QCOMPARE(rows, samples);
        } else if (format == 0) {
            // One row of the group's signals (2 + 1 + 1 bytes) per sample.
            QCOMPARE(quint64(QFileInfo(exported).size()), samples * 4);
        } else if (format == 3) {
            QFile vcd(exported);
            QVERIFY(vcd.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(vcd.readAll());
            QCOMPARE(text.count("$var "), 3);
            QVERIFY(text.contains(QStringLiteral("\n#%1\n").arg(samples - 1)));
        } else if (format == 1) {
            QFile csv(exported);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QCOMPARE(quint64(QString::fromUtf8(csv.readAll()).count('\n')), samples + 4); // three header lines, a blank
        }
        // A disabled viewer stays empty: there is no new database to show.
        if (viewerDisabled)
            QVERIFY(bench.page->Tab(0)->WaveViewer()->Viewer()->FileName().isEmpty());
    }

    // With the viewer disabled the database stands in for the export until the export is written:
    // when the export cannot be written, the capture ends done all the same, kept in its database,
    // which the viewer opens; the viewer's export writes it whole.
    void anExportNotWrittenKeepsTheCaptureForTheViewer()
    {
        Bench &bench = *m_bench;
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        bench.ExportToNowhere(true, true);
        QCOMPARE(bench.RunButtonReady(0, "immediateRun_label"), QString());
        QStringList states;
        QObject guard; // the connections below go with the case
        connect(bench.page->Tab(0), &DesignDebuggingSingleCaptureUnit::State, &guard,
                [&](const QString &s) { states << s; });
        QList<bool> ends;
        connect(bench.window->CaptureEngine(), &SystemControl::SdfEncodingDone, &guard, [&](uint, bool ok) { ends << ok; });
        QCOMPARE(panel->SingleFromScript(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, Waits::ReplyMs);
        QCOMPARE(ends.at(0), true);
        QTRY_VERIFY_WITH_TIMEOUT(!bench.page->Tab(0)->IsRunning(), Waits::ReplyMs);
        QCOMPARE(states.last(), QStringLiteral("Done"));
        const QString sdf = bench.Data() + "/CU0.counters.sdf";
        // The viewer shows it (its configuration beside it).
        QCOMPARE(bench.page->Tab(0)->WaveViewer()->Viewer()->FileName(), bench.Data() + "/CU0.counters.cfg");
        QCOMPARE(bench.page->ExportFailures().last(), bench.NowhereFailure());
        QVERIFY(bench.window->Log()->TextView()->toPlainText().contains(
            QStringLiteral("Capture unit 0: the automatic export was not written. The capture is kept in %1").arg(sdf)));

        chDesignDebugging *root = bench.page->ScriptHandler();
        const QString exportWaves = QStringLiteral("design_debugging.capture_unit.wave_viewer.export_waves.");
        for (const auto &set : QList<QPair<QString, QString>>{{"samples", "all_samples"},
                                                               {"output_folder", bench.folder.path()},
                                                               {"file_name", "again"},
                                                               {"file_format", "comma_separated_value"}})
            QCOMPARE(ScriptRows::Run(root, ScriptRows::Set, exportWaves + set.first, set.second).value(0), "0");
        QCOMPARE(ScriptRows::Run(root, ScriptRows::Exec, exportWaves + "export"), ScriptRows::Ok("Done."));
        const quint64 samples = bench.Settings(0)->SamplesPerSegment() * bench.Settings(0)->NumberOfSegments();
        QFile csv(bench.folder.filePath("again.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        quint64 rows = 0;
        for (const QByteArray &line : csv.readAll().split('\n'))
            rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
        QCOMPARE(rows, samples);
    }

    // What the end of a script that nobody watches waits for: the capture going on a tab, through
    // its download and automatic export; and how it ended. An automatic export that was not
    // written fails the script's end, also with the capture in the database, and also when the
    // script had waited for the capture itself.
    void aCaptureLeftGoingIsWaitedFor_data()
    {
        QTest::addColumn<bool>("exportFails");
        QTest::addColumn<bool>("viewerDisabled");
        QTest::addColumn<bool>("endedFirst"); // the capture ended before the script did
        QTest::addColumn<QStringList>("failures"); // %1: the export's failure
        QTest::newRow("a capture") << false << false << false << QStringList{};
        QTest::newRow("a capture whose export cannot be written, the viewer disabled")
            << true << true << false << QStringList{"%1"};
        QTest::newRow("a capture whose export cannot be written") << true << false << false << QStringList{"%1"};
        QTest::newRow("a capture whose export cannot be written, waited for by the script")
            << true << false << true << QStringList{"%1"};
        QTest::newRow("a capture waited for by the script") << false << false << true << QStringList{};
    }
    void aCaptureLeftGoingIsWaitedFor()
    {
        QFETCH(bool, exportFails);
        QFETCH(bool, viewerDisabled);
        QFETCH(bool, endedFirst);
        QFETCH(QStringList, failures);
        Bench &bench = *m_bench;
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        bench.ExportToNowhere(exportFails, viewerDisabled);
        QCOMPARE(bench.RunButtonReady(0, "immediateRun_label"), QString());
        QObject guard; // the connection goes with the case
        QList<bool> ends;
        connect(bench.window->CaptureEngine(), &SystemControl::SdfEncodingDone, &guard, [&](uint, bool ok) { ends << ok; });
        PendingRuns runs(bench.window->findChild<RunInsertion *>(), bench.page);
        QCOMPARE(panel->SingleFromScript(), 0);
        if (endedFirst)
            QTRY_VERIFY_WITH_TIMEOUT(!bench.page->Tab(0)->IsRunning(), Waits::ReplyMs);
        runs.WaitForEnd();
        // The download ended before the wait did; the database kept the capture.
        QCOMPARE(ends, QList<bool>{true});
        QVERIFY(!bench.page->Tab(0)->IsRunning());
        failures.replaceInStrings(QRegularExpression("^%1$"), bench.NowhereFailure());
        QCOMPARE(runs.Failures(), failures);
        // The viewer opens the new database after the run's end: the next case starts once it has.
        QTRY_VERIFY_WITH_TIMEOUT(panel->CaptureDataState() == CaptureSettingsWidget::CaptureData::Stored, Waits::ReplyMs);
        // Nothing goes any more: a wait returns at once, with nothing to tell.
        runs.WaitForEnd();
        QCOMPARE(runs.Failures(), QStringList());
    }

    // A script's export asked for right after its capture, while the capture's data is still on
    // its way (the download held in the probe, or the viewer's opening of the new database held),
    // waits for it and exports the whole capture; until the data may be read the stored-captures
    // count says none, and the run has not said "Done".
    void anExportAskedForWhileTheDataIsStoredWaitsForIt_data()
    {
        QTest::addColumn<bool>("holdDownload"); // else the viewer's opening is held
        QTest::newRow("the download held in the probe") << true;
        QTest::newRow("the viewer's opening of the database held") << false;
    }
    void anExportAskedForWhileTheDataIsStoredWaitsForIt()
    {
        QFETCH(bool, holdDownload);
        Bench &bench = *m_bench;
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        bench.ExportToNowhere(false, false);
        QCOMPARE(bench.RunButtonReady(0, "immediateRun_label"), QString());
        chDesignDebugging *root = bench.page->ScriptHandler();
        const QString exportWaves = QStringLiteral("design_debugging.capture_unit.wave_viewer.export_waves.");
        const QString folder = bench.folder.path() + "/exported";
        QVERIFY(QDir().mkpath(folder));
        for (const auto &set : QList<QPair<QString, QString>>{{"samples", "all_samples"},
                                                               {"output_folder", folder},
                                                               {"file_name", "race"},
                                                               {"file_format", "comma_separated_value"}})
            QCOMPARE(ScriptRows::Run(root, ScriptRows::Set, exportWaves + set.first, set.second).value(0), "0");
        const QString stored = QStringLiteral("design_debugging.capture_unit.capture_control.status.capture");

        // The probe stops after the download's first packet until released, and the engine waits
        // for it as long as it takes; or the viewer's worker is held.
        const std::shared_ptr<SimCaptureUnits> units = SimCaptureUnits::Of(*SimBench::InstalledCore());
        QVERIFY(units);
        SimCaptureUnits::DownloadFaults faults;
        faults.stallAfterPacket = holdDownload ? 0 : -1;
        units->SetDownloadFaults(faults);
        SystemGetData *download = bench.window->CaptureEngine()->GetSystemGetData();
        download->SetStallTimeoutMs(24 * 3600 * 1000);
        Tolvex *viewer = bench.page->Tab(0)->WaveViewer()->Viewer();
        // The viewer keeps its handlers to the end: the hold goes after the window.
        if (!m_hold)
            m_hold = std::make_unique<ViewerHold>(viewer);
        ViewerHold &hold = *m_hold;
        // However the case ends, the probe and the viewer go on, and the engine's stall time is
        // its own again.
        struct Restore
        {
            std::function<void()> undo;
            ~Restore() { undo(); }
        } restore{[&] {
            units->SetDownloadFaults(SimCaptureUnits::DownloadFaults());
            units->ReleaseStall();
            hold.Release();
            download->SetStallTimeoutMs(SystemGetData::StallTimeoutMs);
        }};
        if (!holdDownload)
            hold.Hold();

        int downloaded = 0;
        QObject ends; // the connection goes with the case
        connect(bench.window->CaptureEngine(), &SystemControl::SdfEncodingDone, &ends, [&] { ++downloaded; });
        QCOMPARE(panel->SingleFromScript(), 0);
        // "Done" waits for the data, which is on its way: in the probe, or written and not opened.
        const QString held = QStringLiteral("Transferring and Encoding Data");
        QTRY_COMPARE_WITH_TIMEOUT(panel->PlainStatusText(), held, Waits::ReplyMs);
        // The status comes before the first packet: a release before the stall would release nothing.
        if (holdDownload)
            QTRY_VERIFY_WITH_TIMEOUT(units->PacketsSent() >= 1, Waits::ReplyMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(downloaded, 1, Waits::ReplyMs);
        QCOMPARE(panel->PlainStatusText(), held);
        QVERIFY(bench.page->Tab(0)->IsRunning());
        const QString captures = QString::number(panel->NumberOfCaptures());
        QCOMPARE(ScriptRows::Run(root, ScriptRows::Get, stored), ScriptRows::Ok("0 of " + captures));
        QObject guard; // the release goes with the case
        QTimer::singleShot(0, &guard, [&] {
            if (holdDownload)
                units->ReleaseStall();
            else
                hold.Release();
        });
        QCOMPARE(ScriptRows::Run(root, ScriptRows::Exec, exportWaves + "export"), ScriptRows::Ok("Done."));
        QCOMPARE(ScriptRows::Run(root, ScriptRows::Get, stored), ScriptRows::Ok(captures + " of " + captures));
        QCOMPARE(panel->PlainStatusText(), QStringLiteral("Done"));

        // Every sample of the capture, as the database holds it.
        const quint64 samples = bench.Settings(0)->SamplesPerSegment() * bench.Settings(0)->NumberOfSegments();
        const QMap<QString, QVector<quint64>> dumped = DumpedValues(bench.Data() + "/CU0.counters.sdf", samples);
        QFile csv(folder + "/race.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList names = lines.at(0).split(',').mid(1);
        QVERIFY2(dumped.contains(names.value(0).trimmed()), qPrintable(lines.at(0)));
        quint64 rows = 0;
        for (const QString &line : lines) {
            if (line.startsWith('#'))
                continue;
            const QStringList f = line.split(',');
            const QString name = names.value(0).trimmed();
            QCOMPARE(f.at(1).toULongLong(nullptr, 16), dumped.value(name).value(f.at(0).toInt()));
            ++rows;
        }
        QCOMPARE(rows, samples);
        hold.Hold();
        hold.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->Queue()->IsHandling(ViewerHold::HoldType), Waits::ReplyMs);
    }

    // The whole road of a trigger condition: a bus added to the AND equation through the add
    // dialog, "==" and a value typed in the value editor, a run with trigger; the capture holds
    // the value at its trigger row, the viewer marks the trigger, and the condition is saved.
    void aTriggerConditionReachesTheCore()
    {
        Bench &bench = *m_bench;
        CaptureSettingsWidget *settings = bench.page->Tab(0)->CaptureSettings();
        settings->SetAutoExportEnabled(false);
        settings->SetDisableWaveViewer(false);
        const QString bus = QStringLiteral("cnt[15..0]");
        const QString value = QStringLiteral("0200"); // the counter's value at sample 512

        std::unique_ptr<DualEquationWidget> own;
        DualEquationWidget *panel = TriggerPanel(bench, own);
        EquationWidget *andEditor = panel->AndEditor();
        // The sample project's own condition on the bus goes first, so the dialog offers it.
        andEditor->SelectSignals({bus});
        andEditor->RemoveSignals();
        QVERIFY(!andEditor->SignalNames().contains(bus));

        QStringList offered;
        ModalDialogs::WhenModal([&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>("allTriggers_listWidget");
            for (int i = 0; i < list->count(); ++i) {
                offered << list->item(i)->text();
                list->item(i)->setSelected(list->item(i)->text() == bus);
            }
            dialog->findChild<QPushButton *>("addSelected_pushButton")->click();
            dialog->findChild<QPushButton *>("done_pushButton")->click();
        });
        QTest::mouseClick(andEditor->findChild<QLabel *>("addSignals_label"), Qt::LeftButton);
        QVERIFY2(offered.contains(bus), qPrintable(offered.join('|')));
        QCOMPARE(andEditor->SignalNames().last(), bus);

        const int row = andEditor->SignalNames().size() - 1;
        EquationOperation *operation = andEditor->Table()->OperationWidget(row);
        QCOMPARE(operation->SetOperationText("=="), 0);
        QLineEdit *edit = operation->ValueEditor(0)->Edit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
        QTest::keyClick(edit, Qt::Key_Return);
        CfgDBEquationSignal *condition = andEditor->Table()->Condition(row);
        QCOMPARE(condition->Value1(), value);
        QCOMPARE(condition->Value1Radix(), QStringLiteral("hex"));

        QCOMPARE(bench.RunButtonReady(0, "triggerRun_label"), QString());
        DialogWatch dialogs;
        // The status lines a download dialog shows while it is up: once every sample is in, it
        // turns to post-processing.
        // Each download dialog is watched from the moment it is made: every status it is told
        // and how far its bar got (a short download ends before a poll could find the dialog).
        QStringList statuses;
        QString complete;
        int furthest = 0;
        SystemGetData *download = bench.window->CaptureEngine()->GetSystemGetData();
        const DownloadProgressViewMaker real = DataDownloadProgressDialog::Maker();
        // The window's own maker comes back however this test ends.
        struct MakerBack
        {
            SystemGetData *download;
            DownloadProgressViewMaker maker;
            ~MakerBack() { download->SetProgressViewMaker(maker); }
        } makerBack{download, real};
        download->SetProgressViewMaker([&, real](SystemGetData *d) -> DownloadProgressView * {
            auto *dialog = static_cast<DataDownloadProgressDialog *>(real(d));
            complete = dialog->StatusText(DataDownloadProgressDialog::PostProcessing);
            statuses << dialog->findChild<QLabel *>("status_label")->text();
            QHash<int, QString> texts;
            for (int s = 0; s <= DataDownloadProgressDialog::Aborting; ++s)
                texts.insert(s, dialog->StatusText(DataDownloadProgressDialog::Status(s)));
            connect(dialog, &DataDownloadProgressDialog::SetStatusSignal, dialog,
                    [&statuses, texts](DataDownloadProgressDialog::Status s) { statuses << texts.value(int(s)); });
            connect(dialog->findChild<QProgressBar *>("progressBar"), &QProgressBar::valueChanged, dialog,
                    [&furthest](int value) { furthest = qMax(furthest, value); });
            return dialog;
        });
        Tolvex *viewer = bench.page->Tab(0)->WaveViewer()->Viewer();
        QSignalSpy opened(viewer, &Tolvex::DataBaseChanged);
        QTest::mouseClick(bench.Button(0, "triggerRun_label"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, Waits::ReplyMs);
        QCOMPARE(dialogs.titles.filter("Processing"), QStringList{"Processing Capture Unit 1 Data"});
        QVERIFY2(!complete.isEmpty() && statuses.contains(complete), qPrintable(statuses.join('|')));
        // The bar reached the end before it turned to post-processing.
        QCOMPARE(furthest, 100);

        // The counter holds the value at every trigger row of the capture.
        const QString sdf = bench.Data() + "/CU0.counters.sdf";
        CfgDBCaptureSettings *cs = bench.Settings(0);
        const quint64 perSegment = cs->SamplesPerSegment();
        const quint64 samples = perSegment * cs->NumberOfSegments();
        const QVector<quint64> counter = DumpedValues(sdf, samples).value(bus);
        QCOMPARE(quint64(counter.size()), samples);
        for (quint64 segment = 0; segment < cs->NumberOfSegments(); ++segment)
            QCOMPARE(counter.at(int(segment * perSegment + cs->TriggerPosition())), quint64(0x200));

        // The viewer draws the rows and a red trigger mark.
        bench.page->Tab(0)->resize(900, 700);
        Tolvex *drawn = bench.page->Tab(0)->WaveViewer()->Viewer();
        auto count = [&](const std::function<bool(QColor)> &match) {
            const QImage image = drawn->grab().toImage();
            int n = 0;
            for (int y = image.height() / 4; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); ++x)
                    n += match(image.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(count([](QColor c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; }) > 200,
                                 Waits::ReplyMs);
        QTRY_VERIFY_WITH_TIMEOUT(count([](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }) > 20,
                                 Waits::ReplyMs);
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            bench.page->Tab(0)->grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + "/triggered-capture.png");

        // Saved and reopened, the condition is as it was set.
        own.reset();
        QCOMPARE(bench.window->SaveProjectFile(), 0);
        bench.window->CloseProject();
        QCOMPARE(bench.window->OpenProjectFile(bench.project, false, true), 0u);
        CfgDBCaptureUnitSettings *entry = bench.window->Project()->DesignDebugging()->CaptureUnitSettings(0);
        const CfgDBAndOrEquation *part = entry->DataGroups()->DataGroupSettings(entry->DataGroup())
                                             ->TriggerSettings()->TriggerEquation()->AndEquation();
        const CfgDBEquationSignal *reread = part->Signals().last();
        QCOMPARE(reread->Probe()->Name(), bus);
        QCOMPARE(reread->Operation(), 0);
        QCOMPARE(reread->Value1(), value);
        QCOMPARE(reread->Value1Radix(), QStringLiteral("hex"));
        panel = TriggerPanel(bench, own);
        QCOMPARE(panel->AndEditor()->SignalNames().last(), bus);
        QCOMPARE(panel->AndEditor()->Table()->OperationWidget(row)->Value(0), value);
    }

    // A run of captures whose triggers come one after the other, left going: the wait outlasts the
    // notice's delay and the status reads "Waiting for trigger" between two captures, but no trigger
    // is awaited that long, so there is nothing to tell; every capture is stored.
    void triggersThatComeAreNoNews()
    {
        Bench &bench = *m_bench;
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        bench.ExportToNowhere(false, false);
        const quint64 before = panel->NumberOfCaptures();
        QString note;
        QVERIFY(panel->SetNumberOfCaptures(20, note) >= 0);
        const auto restore = qScopeGuard([&] { panel->SetNumberOfCaptures(before, note); });
        QCOMPARE(panel->NumberOfCaptures(), quint64(20));

        QCOMPARE(bench.RunButtonReady(0, "triggerRun_label"), QString());
        QCOMPARE(panel->StartFromScript(), 0);
        PendingRuns runs(bench.window->findChild<RunInsertion *>(), bench.page);
        QStringList told;
        QElapsedTimer waited;
        qint64 lastTriggerAwaited = -1; // when the status last turned to "Waiting for trigger", in the wait
        QObject guard; // the connections go with the case
        connect(&runs, &PendingRuns::Waiting, &guard, [&](const QString &text) { told << text; });
        connect(bench.page->Tab(0), &DesignDebuggingSingleCaptureUnit::State, &guard, [&](const QString &state) {
            if (state == QLatin1String("Waiting for trigger") && waited.isValid())
                lastTriggerAwaited = waited.elapsed();
        });
        waited.start();
        runs.WaitForEnd();
        QCOMPARE(told, QStringList());
        QCOMPARE(runs.Failures(), QStringList());
        // The case shows the fault: a trigger was awaited after the notice's delay.
        QVERIFY2(lastTriggerAwaited > PendingRuns::kNoticeDelayMs, qPrintable(QString::number(lastTriggerAwaited)));
        QTRY_VERIFY_WITH_TIMEOUT(panel->CaptureDataState() == CaptureSettingsWidget::CaptureData::Stored, Waits::ReplyMs);
        QCOMPARE(panel->StoredCaptures(), 20);
    }

    // A capture whose trigger has been awaited for longer than the notice's delay when the script
    // ends: the wait tells of it only once it has itself lasted the delay (the script may just have
    // been busy with other things); then the script's stop ends it.
    void aTriggerAwaitedBeforeTheWaitIsToldAfterTheDelay()
    {
        Bench &bench = *m_bench;
        DesignDebuggingSingleCaptureUnit *tab = bench.page->Tab(0);
        CaptureSettingsWidget *panel = tab->CaptureSettings();
        bench.ExportToNowhere(false, false);
        const std::shared_ptr<SimCaptureUnits> units = TriggerNeverComes(*bench.window->Project());
        QVERIFY(units);
        constexpr int delayMs = 500;
        PendingRuns::SetNoticeDelayMs(delayMs);
        const auto restore = qScopeGuard([&] {
            units->SetSampleSource({});
            PendingRuns::SetNoticeDelayMs(PendingRuns::kNoticeDelayMs);
            if (tab->IsRunning()) {
                panel->StopFromScript();
                QTRY_VERIFY_WITH_TIMEOUT(!tab->IsRunning(), Waits::ReplyMs);
            }
        });

        QCOMPARE(bench.RunButtonReady(0, "triggerRun_label"), QString());
        QCOMPARE(panel->StartFromScript(), 0);
        PendingRuns runs(bench.window->findChild<RunInsertion *>(), bench.page);
        VEL_WAIT_VERIFY(panel->TriggerAwaitedMs() > 2 * delayMs, Waits::ReplyMs);
        QElapsedTimer waited;
        qint64 toldAfter = -1;
        QObject guard; // the connections go with the case
        connect(&runs, &PendingRuns::Waiting, &guard, [&] {
            toldAfter = waited.elapsed();
            panel->StopFromScript();
        });
        QTimer::singleShot(Waits::ReplyMs, &guard, [&] { panel->StopFromScript(); });
        waited.start();
        runs.WaitForEnd();
        QVERIFY2(toldAfter >= delayMs, qPrintable(QStringLiteral("told after %1 ms of the wait").arg(toldAfter)));
        QCOMPARE(runs.Failures(), QStringList());
    }

    // A run stopped while its later captures await their trigger goes on while the captures it made
    // are stored: the tab shows "Aborted - Transferring and Encoding Data" with the run going (the
    // run buttons off) until they are; then the run ends stopped, its captures in the database.
    void aStoppedRunGoesOnWhileItsCapturesAreStored()
    {
        Bench &bench = *m_bench;
        DesignDebuggingSingleCaptureUnit *tab = bench.page->Tab(0);
        CaptureSettingsWidget *panel = tab->CaptureSettings();
        bench.ExportToNowhere(false, false);
        const quint64 before = panel->NumberOfCaptures();
        QString note;
        QVERIFY(panel->SetNumberOfCaptures(4, note) >= 0);
        // The first capture is taken at once; the trigger of the next ones never comes. The download
        // stops after its first packet until released.
        const std::shared_ptr<SimCaptureUnits> units = TriggerNeverComes(*bench.window->Project());
        QVERIFY(units);
        SimCaptureUnits::DownloadFaults faults;
        faults.stallAfterPacket = 0;
        units->SetDownloadFaults(faults);
        SystemGetData *download = bench.window->CaptureEngine()->GetSystemGetData();
        download->SetStallTimeoutMs(24 * 3600 * 1000);
        const auto restore = qScopeGuard([&] {
            units->SetSampleSource({});
            units->SetDownloadFaults(SimCaptureUnits::DownloadFaults());
            units->ReleaseStall();
            download->SetStallTimeoutMs(SystemGetData::StallTimeoutMs);
            if (tab->IsRunning()) {
                panel->StopFromScript();
                QTRY_VERIFY_WITH_TIMEOUT(!tab->IsRunning(), Waits::ReplyMs);
            }
            panel->SetNumberOfCaptures(before, note);
        });

        QCOMPARE(bench.RunButtonReady(0, "immediateRun_label"), QString());
        QCOMPARE(panel->SingleFromScript(), 0);
        VEL_WAIT_VERIFY(panel->CaptureProgressValue() == 1 && panel->PlainStatusText() == "Waiting for trigger",
                        Waits::ReplyMs);
        QCOMPARE(panel->StopFromScript(), 0);
        const QString storing = QStringLiteral("Aborted - Transferring and Encoding Data");
        VEL_WAIT_VERIFY(panel->PlainStatusText() == storing && units->PacketsSent() >= 1, Waits::ReplyMs);

        // The tab as drawn while the captures are stored: the blue mark of the stop in the status,
        // and no run button to click.
        tab->resize(900, 700);
        QCoreApplication::processEvents();
        QVERIFY(tab->IsRunning());
        QCOMPARE(panel->StoredCaptures(), 0);
        // The pixels of one of the panel's widgets as drawn that match.
        const auto drawn = [&](const char *name, const std::function<bool(QColor)> &match) {
            const QImage shot = panel->findChild<QWidget *>(name)->grab().toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    n += match(shot.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        const auto green = [](QColor c) { return c.green() > 120 && c.red() < 80 && c.blue() < 110; };
        const auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            tab->grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + "/stopped-run-storing.png");
        QVERIFY(drawn("statusValue_label", blue) > 20);
        QCOMPARE(drawn("triggerRun_label", green), 0);
        QCOMPARE(drawn("immediateRun_label", green), 0);

        units->ReleaseStall();
        VEL_WAIT_VERIFY(!tab->IsRunning(), Waits::ReplyMs);
        QCOMPARE(panel->PlainStatusText(), QStringLiteral("Aborted - Idle"));
        QTRY_VERIFY_WITH_TIMEOUT(panel->CaptureDataState() == CaptureSettingsWidget::CaptureData::Stored, Waits::ReplyMs);
        QCOMPARE(panel->StoredCaptures(), 1);
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            tab->grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + "/stopped-run-stored.png");
        QVERIFY(drawn("triggerRun_label", green) > 20);
    }

    // A capture whose trigger never comes, left going: the wait says so once, and how the capture
    // ends tells whether it failed: a stop the script asks for, or the program's end, completes
    // what was asked of it; a link that is lost or a probe that goes does not, and the failure says
    // why, as the tab's status shows it. (Last: the probe stays gone.)
    // The project's core was generated again and the FPGA not programmed yet: the FPGA holds the
    // core of the project's archive. Opened while the link is up, the offer of that archive is
    // declined: captures stay off and the page says why. The archive restored from File > Project
    // Archive Manager allows them at once.
    void anArchiveRestoredFromTheMenuAllowsCapturesAtOnce()
    {
        Bench &bench = *m_bench;
        SystemConfiguration *check = bench.window->CaptureEngine()->GetSystemConfiguration();
        QTRY_VERIFY_WITH_TIMEOUT(check->LinkIsUp(), Waits::ReplyMs);
        QByteArray text = TestFiles::Read(bench.project);
        const QByteArray core = "<CoreInsertion Uuid=\"{5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6}\">";
        QVERIFY(text.indexOf(core) >= 0);
        text.replace(text.indexOf(core), core.size(), "<CoreInsertion Uuid=\"{11111111-2222-4333-8444-555555555555}\">");
        const QString regenerated = bench.folder.path() + "/regen.vpj";
        QVERIFY(TestFiles::Write(regenerated, text));
        // The check offers the archive on the open and again when the page is shown: declined.
        QStringList offers;
        const auto decline = [&offers](QWidget *dialog) {
            offers << dialog->objectName();
            dialog->close();
        };
        ModalDialogs::WhenModal(decline);
        QCOMPARE(bench.window->OpenProjectFile(regenerated, false, true), 0u);
        ModalDialogs::WhenModal(decline);
        bench.window->findChild<QAction *>("action_Design_Debugging")->trigger();
        QCOMPARE(offers, (QStringList{"ArchiveManagerDialog", "ArchiveManagerDialog"}));
        CaptureSettingsWidget *panel = bench.page->Tab(0)->CaptureSettings();
        QVERIFY(!panel->CaptureEnabled());
        const QString reason = bench.page->CaptureOffText();
        QVERIFY2(reason.startsWith("Captures are off: the FPGA holds the VELDRIX IP of the project's archive dated "),
                 qPrintable(reason));

        // The page shows the reason above the run buttons of the multiple-capture panel, whole and as
        // wide as the panel was: a framed note in its own colour, with text.
        MultipleCaptureWidget *units = bench.page->MultipleCapture();
        auto *label = units->findChild<QTextEdit *>("captureOff_textEdit");
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->toPlainText(), reason);
        QCOMPARE(units->CaptureOffReason(), reason);
        QTRY_COMPARE_WITH_TIMEOUT(label->visibleRegion().boundingRect(), label->rect(), Waits::ReplyMs);
        QVERIFY(label->height() >= qCeil(label->document()->size().height()));
        const int width = units->width();
        const QImage shot = bench.page->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/capture-off-reason.png");
        const QRect band(label->mapTo(bench.page, QPoint(0, 0)), label->size());
        QVERIFY(band.bottom() < units->findChild<QWidget *>("triggerRun_label")->mapTo(bench.page, QPoint(0, 0)).y());
        int paper = 0;
        int ink = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                paper += c == QColor(0xff, 0xf4, 0xd6) ? 1 : 0;
                ink += c.red() < 160 && c.green() < 120 && c.blue() < 60 ? 1 : 0;
            }
        QVERIFY2(paper > band.width() * band.height() / 2, qPrintable(QString::number(paper)));
        QVERIFY2(ink > 100, qPrintable(QString::number(ink)));

        // The archive of the FPGA's core restored from the menu: the check runs again at once.
        bool restored = false;
        ModalDialogs::WhenModal([&restored](QWidget *dialog) {
            auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
            for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->text(ArchiveManagerDialog::UuidColumn).contains("5d0f3a7e"))
                    tree->topLevelItem(i)->setSelected(true);
            restored = tree && tree->selectedItems().size() == 1;
            dialog->findChild<QPushButton *>(restored ? "restoreArchive_pushButton" : "close_pushButton")->click();
        });
        bench.window->findChild<QAction *>("action_Project_Archive_Manager")->trigger();
        QVERIFY(restored);
        QCOMPARE(bench.window->Project()->CoreInsertion()->Uuid(), QUuid("{5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6}"));
        QVERIFY(panel->CaptureEnabled());
        QVERIFY(bench.Button(0, "immediateRun_label")->isEnabled());
        QCOMPARE(bench.page->CaptureOffText(), QString());
        QVERIFY(label->isHidden());
        QCOMPARE(units->CaptureOffReason(), QString());
        // The note took no width from the tabs.
        QCOMPARE(units->width(), width);
        // It stays so once the probe is set up for the restored configuration.
        QTRY_VERIFY_WITH_TIMEOUT(check->LinkIsUp() && panel->CaptureEnabled(), Waits::ReplyMs);

        // The cases that follow work on the sample again.
        QCOMPARE(bench.window->OpenProjectFile(bench.project, false, true), 0u);
        bench.window->findChild<QAction *>("action_Design_Debugging")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(check->LinkIsUp() && bench.page->Tab(0)->CaptureSettings()->CaptureEnabled(),
                                 Waits::ReplyMs);
    }

    void aCaptureAwaitingItsTrigger_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("failures");
        QTest::newRow("stopped by the script") << "script" << QStringList{};
        QTest::newRow("stopped as the program ends") << "program" << QStringList{};
        QTest::newRow("the link lost") << "link lost"
                                       << QStringList{"The capture of \"main\" ended with the status \"Aborted - "
                                                      "Failed\": Upstream link lost.\nMessage id : 0x80020607"};
        QTest::newRow("the probe gone") << "probe gone"
                                        << QStringList{"The capture of \"main\" ended with the status \"Aborted - "
                                                       "Failed\": the probe was disconnected."};
    }
    void aCaptureAwaitingItsTrigger()
    {
        QFETCH(QString, ending);
        Bench &bench = *m_bench;
        DesignDebuggingSingleCaptureUnit *tab = bench.page->Tab(0);
        CaptureSettingsWidget *panel = tab->CaptureSettings();
        bench.ExportToNowhere(false, false);
        // Every signal of the bench holds the complement of the unit's last condition on the counter.
        CfgDBCaptureUnitSettings *entry = bench.window->Project()->DesignDebugging()->CaptureUnitSettings(0);
        const CfgDBEquationSignal *condition = entry->DataGroups()->DataGroupSettings(entry->DataGroup())
                                                   ->TriggerSettings()->TriggerEquation()->AndEquation()
                                                   ->Signals().last();
        QCOMPARE(condition->Probe()->Name(), QStringLiteral("cnt[15..0]"));
        QCOMPARE(condition->Operation(), 0);
        const quint64 never = condition->Value1().toULongLong(nullptr, 16) ^ 0xFFFF;
        auto units = std::dynamic_pointer_cast<SimCaptureUnits>(SimBench::InstalledCore()->CaptureHooksOf());
        QVERIFY(units);
        units->SetSampleSource([never](int, int, int, quint64) { return never; });
        const auto restore = qScopeGuard([&] {
            units->SetSampleSource({});
            SimBench::FaultWhenAwaitingTrigger(SimBench::Fault::None, 0);
        });

        QCOMPARE(bench.RunButtonReady(0, "triggerRun_label"), QString());
        QCOMPARE(panel->StartFromScript(), 0);
        PendingRuns runs(bench.window->findChild<RunInsertion *>(), bench.page);
        QStringList told;
        int statesSinceTold = 0;
        QObject guard; // the connections go with the case
        connect(&runs, &PendingRuns::Waiting, &guard, [&](const QString &text) { told << text; });
        // A few polls after the notice the capture still waits; then it ends.
        connect(tab, &DesignDebuggingSingleCaptureUnit::State, &guard, [&] {
            if (told.isEmpty() || ++statesSinceTold != 3)
                return;
            if (ending == "probe gone")
                bench.bus->Unplug(SimBench::DefaultPort);
            else if (ending == "link lost")
                SimBench::FaultWhenAwaitingTrigger(SimBench::Fault::LinkLost, 1);
            else if (ending == "program")
                runs.StopCaptures();
            else
                panel->StopFromScript();
        });
        bool hung = false;
        QTimer::singleShot(Waits::ReplyMs, &guard, [&] {
            hung = true;
            panel->StopFromScript();
        });
        runs.WaitForEnd();
        QVERIFY(!hung);
        QCOMPARE(told, QStringList{"The script has ended; the program waits for the capture of \"main\", whose trigger "
                                   "has not come. To end it sooner, stop the capture in the script (stop_capture) or "
                                   "send the program SIGTERM."});
        QVERIFY(statesSinceTold >= 3);
        QVERIFY(!tab->IsRunning());
        QTEST(runs.Failures(), "failures");
        if (ending != "link lost" && ending != "probe gone")
            return;
        // The tab shows the failure: the blue "Aborted" mark, then "Failed".
        QCOMPARE(panel->PlainStatusText(), QStringLiteral("Aborted - Failed"));
        tab->resize(900, 700);
        const QImage status = panel->findChild<QLabel *>("statusValue_label")->grab().toImage();
        int blue = 0;
        for (int y = 0; y < status.height(); ++y)
            for (int x = 0; x < status.width(); ++x) {
                const QColor c = status.pixelColor(x, y);
                blue += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
            }
        QVERIFY2(blue > 20, qPrintable(QString::number(blue)));
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            tab->grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + "/capture-failed-" + ending.replace(' ', '-') + ".png");
    }

private:
    // The trigger panel of the first tab's data group.
    static DualEquationWidget *TriggerPanel(Bench &bench, std::unique_ptr<DualEquationWidget> &own)
    {
        CfgDB *project = bench.window->Project();
        CfgDBCaptureUnitSettings *entry = project->DesignDebugging()->CaptureUnitSettings(0);
        CfgDBEquation *equation = entry->DataGroups()->DataGroupSettings(entry->DataGroup())->TriggerSettings()->TriggerEquation();
        own = std::make_unique<DualEquationWidget>(true);
        own->SetConfiguration(project, 0, entry->DataGroup(), equation);
        own->Reload();
        own->show();
        return own.get();
    }

    std::unique_ptr<Bench> m_bench;
    // Holds the first tab's viewer when a case asks; made once, and deleted after the window.
    std::unique_ptr<ViewerHold> m_hold;
};

QTEST_MAIN(DesignDebuggingOnSimulatorTest)
#include "tst_DesignDebuggingOnSimulator.moc"
