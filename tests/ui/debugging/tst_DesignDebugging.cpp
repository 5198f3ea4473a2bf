// The capture-control page: tabs by unit number, memory shares, the requests to the capture
// engine, the routing of its replies, the default-settings links between the viewers and the
// deletion of a data group's wave files.

#include "ui/debugging/page/DesignDebugging.h"

#include "DebuggingTestProject.h"
#include "ScriptRun.h"
#include "ViewerHold.h"
#include "capture/control/CaptureProgress.h"
#include "foundation/widgets/ClickableLabel.h"
#include "support/BoxRecorder.h"
#include "support/CounterSdf.h"
#include "support/ModalDialogs.h"
#include "support/Waits.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidgetItem.h"
#include "ui/debugging/floating/DraggableLabel.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/WaveViewerWidget.h"
#include "ui/debugging/page/chDesignDebugging.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/window/Tolvex.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Units = QList<quint32>;

struct Page
{
    explicit Page(const QList<int> &numbers = {1, 2, 3}) : project(numbers)
    {
        project.ArchiveCore();
        page.SetConfiguration(&project.db);
        page.Refresh();
    }
    void Refresh()
    {
        project.Sync();
        page.Refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString TabText(int i) { return page.findChild<QTabWidget *>("tabWidget")->tabText(i); }
    CaptureSettingsWidget *Settings(int i) { return page.Tab(i)->CaptureSettings(); }
    DebuggingTestProject project;
    DesignDebugging page;
};

// Records the page's requests to the engine, with the tabs' running states at that moment.
struct Engine
{
    explicit Engine(DesignDebugging *page)
    {
        QObject::connect(page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture), [=](bool immediate, Units u) {
            QStringList running;
            for (int i = 0; i < page->TabCount(); ++i)
                running << (page->Tab(i)->IsRunning() ? "R" : "-");
            log << QStringLiteral("start %1 %2 %3").arg(immediate).arg(Text(u), running.join(QString()));
        });
        QObject::connect(page, qOverload<QList<quint32>>(&DesignDebugging::StopCapture),
                         [=](Units u) { log << QStringLiteral("stop %1").arg(Text(u)); });
        QObject::connect(page, qOverload<QList<quint32>>(&DesignDebugging::DownloadData),
                         [=](Units u) { log << QStringLiteral("download %1").arg(Text(u)); });
    }
    static QString Text(const Units &u)
    {
        QStringList s;
        for (quint32 v : u)
            s << QString::number(v);
        return "{" + s.join(',') + "}";
    }
    QStringList log;
};

using ModalDialogs::VisibleDialogs;

} // namespace

class DesignDebuggingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QList<quint32>>(); }

    void tabsFollowTheUnitsByNumber()
    {
        Page p;
        QSignalSpy updates(&p.page, &DesignDebugging::UpdateCfgReq);
        QSignalSpy starts(&p.page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture));
        QCOMPARE(p.page.TabCount(), 3);
        QList<QPointer<DesignDebuggingSingleCaptureUnit>> tabs;
        for (int i = 0; i < 3; ++i) {
            tabs << p.page.Tab(i);
            QCOMPARE(p.page.Tab(i)->UnitIndex(), i);
            QCOMPARE(p.TabText(i), QStringLiteral("Capture Unit %1").arg(i + 1));
        }
        QCOMPARE(DesignDebugging::MemoryShare(8192, 3), quint64(2863311530));
        // The share reaches the limits: one unit in three has a third of the captures of one alone.
        const QString third = p.Settings(0)->findChild<QLabel *>("numberOfSegmentsRange_label")->text();
        QCOMPARE(third, CaptureSettingsWidget::RangeText(1, qint64(2863311530 / 2112)));

        // Unit 2 goes: the middle tab only; unit 3 moves to position 1 with half the memory.
        p.project.Units()->RemoveCaptureUnit(p.project.Unit(1));
        p.Refresh();
        QCOMPARE(p.page.TabCount(), 2);
        QVERIFY(tabs.at(0) && !tabs.at(1) && tabs.at(2));
        QCOMPARE(p.page.Tab(1), tabs.at(2).data());
        QCOMPARE(p.page.Tab(1)->UnitIndex(), 1);
        QCOMPARE(p.TabText(1), QStringLiteral("Capture Unit 3"));
        QCOMPARE(p.Settings(1)->findChild<QLabel *>("numberOfSegmentsRange_label")->text(),
                 CaptureSettingsWidget::RangeText(1, qint64(DebuggingTestProject::Share(2) / 2112)));

        // A new name shows at once; no name shows the number.
        p.project.Unit(0)->SetName("fast");
        p.Refresh();
        QCOMPARE(p.TabText(0), QStringLiteral("fast"));
        QCOMPARE(p.page.SelectCaptureUnit("Capture Unit 3"), 0);
        QCOMPARE(p.page.CurrentCaptureUnitName(), QStringLiteral("Capture Unit 3"));
        QCOMPARE(p.page.CurrentCaptureUnitTab(), p.page.Tab(1));
        QCOMPARE(p.page.SelectCaptureUnit("Capture Unit 2"), -1);
        QCOMPARE(p.page.CurrentCaptureUnitName(), QStringLiteral("Capture Unit 3"));
        p.project.Unit(0)->SetName(QString());
        p.Refresh();
        QCOMPARE(p.TabText(0), QStringLiteral("Capture Unit 1"));
        QCOMPARE(updates.count(), 0);
        QCOMPARE(starts.count(), 0);
    }

    // The page goes (with its window) while an event is handled, and a tab it has taken out still
    // waits for its deferred deletion: the page deletes the tab, once. (The tab's viewer stops as
    // it goes and delivers nothing else meanwhile, its deferred deletion among them.)
    void aPageThatGoesDeletesATabItTookOutOnce()
    {
        auto p = std::make_unique<Page>();
        const QPointer<DesignDebuggingSingleCaptureUnit> removed = p->page.Tab(1);
        int deletions = 0;
        QObject counter;
        connect(removed.data(), &QObject::destroyed, &counter, [&deletions] { ++deletions; });
        p->project.Units()->RemoveCaptureUnit(p->project.Unit(1));
        p->project.Sync();
        p->page.Refresh();
        QCOMPARE(p->page.TabCount(), 2);
        QVERIFY(removed);
        QObject context;
        QMetaObject::invokeMethod(&context, [&p] { p.reset(); }, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(&context, QEvent::MetaCall);
        QVERIFY(!p);
        QVERIFY(removed.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(deletions, 1);
    }

    // Unit 4 is appended and linked both ways with every other viewer for default settings.
    void aDefaultSettingsChangeReachesEveryOtherViewer()
    {
        Page p;
        p.project.AddUnit(4, 8);
        p.Refresh();
        QCOMPARE(p.page.TabCount(), 4);
        QCOMPARE(p.TabText(3), QStringLiteral("Capture Unit 4"));
        QCOMPARE(p.page.Tab(3)->UnitIndex(), 3);
        for (int source = 0; source < 4; ++source) {
            // Each viewer's refresh is held, so what it is asked to do stays queued to be seen.
            QList<std::recursive_mutex *> held;
            QList<WavePanel *> panels;
            for (int i = 0; i < 4; ++i) {
                WavePanel *panel = p.page.Tab(i)->WaveViewer()->Viewer()->Panel();
                QTRY_VERIFY_WITH_TIMEOUT(!panel->GetRefresh()->IsBusy(), Waits::ReplyMs);
                panels << panel;
                held << &panel->GetRefresh()->RefreshMutex();
                held.last()->lock();
                panel->Refresh(WavePanel::SettingsChanged);
            }
            emit p.page.Tab(source)->WaveViewer()->Viewer()->DefaultSettingsChanged(panels.at(source));
            QString asked;
            for (int i = 0; i < 4; ++i)
                asked += panels.at(i)->GetRefresh()->QueuedCodes().contains(WavePanel::SettingsChanged) ? 'Y' : '-';
            for (std::recursive_mutex *mutex : held)
                mutex->unlock();
            QString expected = QStringLiteral("YYYY");
            expected[source] = '-';
            QCOMPARE(asked, expected);
        }
    }

    void requestsOfOneTab()
    {
        BoxRecorder boxes;
        Page p;
        Engine engine(&p.page);
        p.page.EnableDebugging(true);
        p.Settings(1)->TriggerRun_Clicked();
        p.Settings(1)->SetRunning(false);
        p.Settings(1)->ImmediateRun_Clicked();
        p.Settings(1)->StopRun_Clicked();
        QCOMPARE(engine.log, (QStringList{"start 0 {1} ---", "start 1 {1} ---", "stop {1}"}));
        QVERIFY(boxes.boxes.isEmpty());
        // The row of the unit follows its tab.
        QVERIFY(p.page.MultipleCapture()->Item(1)->IsRunning());
        CaptureProgress progress;
        progress.SetStatus(CaptureProgress::Capturing);
        progress.SetNrOfCaptures(1);
        progress.SetNrOfSamples(10);
        p.page.Progress(1, &progress);
        QCOMPARE(p.page.MultipleCapture()->Item(1)->StateLabel()->text(), QStringLiteral("Capturing"));
        p.page.Progress(7, &progress); // no such tab
    }

    void requestsOfTheMultipleCapturePanel()
    {
        Page p;
        Engine engine(&p.page);
        p.page.EnableDebugging(true);
        p.page.MultiStartCapture(false, {0, 2});
        p.page.MultiStopCapture({2});
        for (int i = 1; i < 4 && i < p.page.TabCount(); ++i)
            p.project.Settings(i)->SetManualDataDownload(true);
        for (int i = 0; i < 3; ++i) {
            p.page.Tab(i)->SetRunning(true);
            p.page.Tab(i)->SetRunning(false);
        }
        p.page.MultiDownloadData({1, 2});
        QCOMPARE(engine.log, (QStringList{"start 0 {0,2} R-R", "stop {2}", "download {1}", "download {2}"}));
        // Only the tabs named were told their download is under way.
        auto download = [&](int i) { return p.Settings(i)->findChild<ClickableLabel *>("downloadData_label")->isEnabled(); };
        QVERIFY(!download(1));
        QVERIFY(!download(2));
        QVERIFY(!download(0)); // no manual download for unit 0
    }

    // The multiple-capture panel's stop leaves a unit whose capture has ended to store its data:
    // only the unit still capturing is stopped, and the other is said to be storing.
    void aMultipleStopLeavesAStoringUnitAlone()
    {
        Page p;
        Engine engine(&p.page);
        QStringList logs;
        connect(&p.page, qOverload<QString, quint32, bool>(&DesignDebugging::Log), this,
                [&logs](const QString &text) { logs << text; });
        p.page.EnableDebugging(true);
        p.page.MultiStartCapture(false, {0, 1});
        CaptureProgress progress;
        progress.SetNrOfCaptures(1);
        progress.SetNrOfSamples(10);
        progress.SetStatus(CaptureProgress::Capturing);
        p.page.Progress(0, &progress);
        progress.SetStatus(CaptureProgress::Transferring);
        p.page.Progress(1, &progress);
        p.page.MultiStopCapture({0, 1});
        QCOMPARE(engine.log, (QStringList{"start 0 {0,1} RR-", "stop {0}"}));
        QVERIFY(!p.page.Tab(0)->IsRunning());
        QVERIFY(p.page.Tab(1)->IsRunning());
        QCOMPARE(logs, QStringList{QStringLiteral("Capture unit %1: The capture has ended; its data is being stored.")
                                       .arg(p.page.TabName(1))});
    }

    void downloadsOfSelectedUnitsGoOneByOne()
    {
        Page p({1, 2, 3, 4});
        Engine engine(&p.page);
        p.page.EnableDebugging(true);
        for (int i : {1, 2, 3}) {
            p.project.Settings(i)->SetManualDataDownload(true);
            p.page.Tab(i)->SetRunning(true);
            p.page.Tab(i)->SetRunning(false);
        }
        p.page.MultiDownloadData({1, 3});
        QCOMPARE(engine.log, (QStringList{"download {1}", "download {3}"}));
        auto download = [&](int i) { return p.Settings(i)->findChild<ClickableLabel *>("downloadData_label")->isEnabled(); };
        QVERIFY(!download(1));
        QVERIFY(download(2));
        QVERIFY(!download(3));
    }

    // A refresh rebuilds the rows; a unit still capturing must not be offered Run and Download.
    void aRefreshDuringARunKeepsTheRowRunning()
    {
        Page p;
        p.page.EnableDebugging(true);
        p.page.MultiStartCapture(false, {1});
        CaptureProgress progress;
        progress.SetStatus(CaptureProgress::WaitingForTrigger);
        progress.SetNrOfCaptures(1);
        progress.SetNrOfSamples(10);
        p.page.Progress(1, &progress);
        MultipleCaptureWidget *multiple = p.page.MultipleCapture();
        p.Refresh();
        QVERIFY(multiple->Item(1)->IsRunning());
        QCOMPARE(multiple->Item(1)->StateLabel()->text(), QStringLiteral("Waiting for trigger"));
        QVERIFY(!multiple->Item(0)->IsRunning());
        QCOMPARE(multiple->Item(0)->StateLabel()->text(), QStringLiteral("Idle"));
        multiple->Item(1)->CheckBox()->click();
        QVERIFY(multiple->findChild<ClickableLabel *>("stopRun_label")->isEnabled());
        QVERIFY(!multiple->findChild<ClickableLabel *>("triggerRun_label")->isEnabled());
    }

    void enableReachesThePanelAndEveryTab()
    {
        Page p;
        auto active = [&](int i) { return p.Settings(i)->findChild<ClickableLabel *>("triggerRun_label")->isEnabled(); };
        QVERIFY(!active(0));
        p.page.EnableDebugging(true);
        QVERIFY(active(0) && active(2));
        // A tab added while captures are enabled can start too.
        p.project.AddUnit(5, 8);
        p.Refresh();
        QVERIFY(active(3));
        p.page.EnableDebugging(false);
        QVERIFY(!active(3));
    }

    void closeRequestsAlwaysAnswer()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("CU1.g.sdf");
        QVERIFY(CounterSdf::Write(file, 50));
        Page p;
        p.project.WaveViewer(1)->SetSdfFile(file);
        p.Refresh();
        Tolvex *viewer = p.page.Tab(1)->WaveViewer()->Viewer();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->FileName().isEmpty(), Waits::ReplyMs);
        p.page.CloseSdfDataBase(1, nullptr);
        QVERIFY(viewer->FileName().isEmpty());
        bool done = false;
        p.page.CloseSdfDataBase(9, &done); // no such tab: the engine must not wait for ever
        QVERIFY(done);
        done = false;
        p.page.CloseSdfDataBase(1, &done);
        QVERIFY(done);
        // An aborted download ends like a written one: the viewer opens what is recorded.
        p.page.SdfEncodingDone(1, false);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->FileName().isEmpty(), Waits::ReplyMs);
        p.page.SdfEncodingDone(9, true);
    }

    // The configuration file of a group's database is the one beside it, whatever the folder's name.
    void deletingAnotherGroupsFilesRemovesExactlyThem()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("sdfdata"));
        const QString base = folder.filePath("sdfdata/CU0.second");
        const QStringList files = {base + ".sdf", base + ".cfg", folder.filePath("sdfdata/CU0.first.sdf"),
                                   folder.filePath("sdfdata/CU0.first.cfg"), folder.filePath("cfgdata")};
        for (const QString &f : files) {
            QFile out(f);
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        Page p({1});
        p.project.Unit(0)->AddDataGroup();
        p.project.Sync();
        p.project.WaveViewer(0, 1)->SetSdfFile(base + ".sdf");
        p.Refresh();
        qint32 result = 7;
        p.page.DeleteWaveFilesReq(0, 1, &result);
        QCOMPARE(result, 0);
        QStringList left;
        for (const QString &f : files)
            if (QFile::exists(f))
                left << QFileInfo(f).fileName();
        QCOMPARE(left, (QStringList{"CU0.first.sdf", "CU0.first.cfg", "cfgdata"}));
        // Nothing left to remove is no failure; a group without a recorded file removes nothing.
        p.page.DeleteWaveFilesReq(0, 1, &result);
        QCOMPARE(result, 0);
        p.project.WaveViewer(0, 1)->SetSdfFile(QString());
        p.page.DeleteWaveFilesReq(0, 1, &result);
        QCOMPARE(result, 0);
        QVERIFY(QFile::exists(files.at(4)));
    }

    void theOtherUnitsClockMaskIsKeptPerUnit()
    {
        Page p;
        p.page.Tab(2)->SetOtherCaptureUnitsCommonClock(5);
        QCOMPARE(p.project.Settings(2)->OtherCaptureUnitsCommonClock(), 5);
        qint32 mask = 0;
        p.page.Tab(2)->GetOtherCaptureUnitsCommonClock(mask);
        QCOMPARE(mask, 5);
    }

    void selectAsksForThePage()
    {
        Page p;
        QSignalSpy requests(&p.page, &DesignDebugging::RequestSelect);
        p.page.Select();
        QCOMPARE(requests.count(), 1);
    }

    // The viewer's title names the unit; the window of a floating panel goes with its tab.
    void floatingPanelsOfATab()
    {
        Page p;
        p.page.resize(900, 700);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.page.findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        WaveViewerWidget *viewer = p.page.Tab(1)->WaveViewer();
        auto *title = viewer->findChild<DraggableLabel *>("title_label");
        auto *host = qobject_cast<FloatingWidgetHost *>(viewer->parentWidget());
        QVERIFY(host);
        QCursor::setPos(QPoint(640, 480));
        QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QMouseEvent short10(QEvent::MouseMove, QPoint(20, 5), title->mapToGlobal(QPoint(20, 5)), Qt::NoButton,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(title, &short10);
        QVERIFY(!host->FloatingWindow());
        QMouseEvent long11(QEvent::MouseMove, QPoint(21, 5), title->mapToGlobal(QPoint(21, 5)), Qt::NoButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(title, &long11);
        QDialog *window = host->FloatingWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Capture Unit 2 - Wave Viewer"));
        QCOMPARE(window->pos(), QPoint(640, 480) - QPoint(window->width() / 2, window->height() / 2));
        window->close();
        QVERIFY(!host->FloatingWindow());
        QCOMPARE(viewer->parentWidget(), host);

        // Both panels of the second tab float; the unit goes: no window is left behind.
        auto *settingsHost = p.page.Tab(1)->findChild<FloatingWidgetHost *>("captureSettings_widget");
        settingsHost->Undock(false);
        host->Undock(true);
        QCOMPARE(VisibleDialogs().size(), 2);
        const QList<QPointer<QDialog>> windows{settingsHost->FloatingWindow(), host->FloatingWindow()};
        QPointer<WaveViewerWidget> gone(viewer);
        p.project.Units()->RemoveCaptureUnit(p.project.Unit(1));
        p.Refresh();
        QVERIFY(!gone);
        QTRY_VERIFY(VisibleDialogs().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!windows.at(0) && !windows.at(1));
    }

    // A script's export of a unit's waves takes the data of the unit's last capture: asked for
    // while the data goes into the database and the viewer opens it, it waits and then writes
    // the new capture; asked for while the capture still runs, or its data waits for the manual
    // download, it fails at once and says why. The stored-captures count counts only captures
    // whose data may be read. The engine's steps are played here, the rest of them while the
    // export waits.
    void aScriptExportTakesTheStoredCapture_data()
    {
        QTest::addColumn<int>("stage"); // the engine's steps done when the export is asked for
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the capture waits for its trigger")
            << 1 << false << "The capture of this unit is still running: its data is not stored yet.";
        QTest::newRow("the data waits for the manual download")
            << 2 << true << "The data of this unit's capture waits for its manual download: it is not stored yet.";
        QTest::newRow("the data is being transferred") << 2 << false << "";
        QTest::newRow("the engine writes the database") << 3 << false << "";
        QTest::newRow("the viewer opens the database") << 4 << false << "";
    }
    void aScriptExportTakesTheStoredCapture()
    {
        QFETCH(int, stage);
        QFETCH(bool, manual);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString sdf = folder.filePath("CU0.g.sdf");
        BoxRecorder boxes;
        SetOpenProject(QStringLiteral("demo"));
        // The hold is one of the viewer's handlers to its end: it goes after the page.
        std::unique_ptr<ViewerHold> holder;
        Page p;
        p.page.EnableDebugging(true);
        p.project.Settings(0)->SetManualDataDownload(manual);
        p.project.WaveViewer(0)->SetSdfFile(sdf);
        p.Refresh();
        Tolvex *viewer = p.page.Tab(0)->WaveViewer()->Viewer();
        holder = std::make_unique<ViewerHold>(viewer);
        ViewerHold &hold = *holder;
        // However the case ends, the viewer's worker does not stay held.
        const std::unique_ptr<ViewerHold, void (*)(ViewerHold *)> released(&hold, [](ViewerHold *h) { h->Release(); });
        chDesignDebugging *root = p.page.ScriptHandler();
        const QString exportWaves = QStringLiteral("design_debugging.capture_unit.wave_viewer.export_waves.");
        QCOMPARE(Set(root, exportWaves + "output_folder", folder.path()).code, 0);
        QCOMPARE(Set(root, exportWaves + "file_name", "race").code, 0);
        QCOMPARE(Set(root, exportWaves + "samples", "all_samples").code, 0);
        QCOMPARE(Set(root, exportWaves + "file_format", "comma_separated_value").code, 0);

        CaptureProgress progress;
        progress.SetNrOfCaptures(1);
        progress.SetNrOfSamples(50);
        const auto report = [&](qint32 status) {
            progress.SetStatus(status);
            progress.SetCaptureNr(1);
            p.page.Progress(0, &progress);
        };
        const QList<std::function<void()>> steps = {
            [&] {
                p.page.MultiStartCapture(false, {0});
                report(CaptureProgress::WaitingForTrigger);
            },
            // The end of the capture: its data waits in the probe for the download.
            [&] { report(manual ? CaptureProgress::Done : CaptureProgress::Transferring); },
            [&] { p.page.CloseSdfDataBase(0, nullptr); },
            // The database is written; the viewer's opening of it is held.
            [&] {
                QVERIFY(CounterSdf::Write(sdf, 50));
                hold.Hold();
                p.page.SdfEncodingDone(0, true);
                report(CaptureProgress::Done);
            },
            [&] { hold.Release(); },
        };
        for (int i = 0; i < stage; ++i)
            steps.at(i)();
        const QString stored = QStringLiteral("design_debugging.capture_unit.capture_control.status.capture");
        const QString captures = QString::number(p.Settings(0)->NumberOfCaptures());
        QCOMPARE(Get(root, stored).Text(), "0 of " + captures);
        // The rest, while the export waits (a refused export does not run the event loop).
        QObject guard; // the rest goes with the case
        if (refusal.isEmpty())
            QTimer::singleShot(0, &guard, [&] {
                for (int i = stage; i < steps.size(); ++i)
                    steps.at(i)();
            });
        const ScriptAnswer answer = Exec(root, exportWaves + "export");
        const QString csv = folder.filePath("race.csv");
        if (!refusal.isEmpty()) {
            QCOMPARE(answer.code, -1);
            QCOMPARE(answer.message, "Failed to export the database.\n" + refusal);
            QVERIFY(!QFileInfo::exists(csv));
            QCOMPARE(Get(root, stored).Text(), "0 of " + captures);
            return;
        }
        QCOMPARE(answer.Text(), QStringLiteral("Done."));
        QCOMPARE(answer.code, 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4 + 50 + 1); // the header, a row a sample, the last line's end
        QCOMPARE(lines.at(4 + 49).split(',').at(1).toInt(nullptr, 16), 49); // the counter's last value
        QCOMPARE(Get(root, stored).Text(), "1 of " + captures);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("Data exported successfully."));
        hold.Hold();
        hold.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->Queue()->IsHandling(ViewerHold::HoldType), Waits::ReplyMs);
    }

    // A run whose check restores an archive of fewer units removes the tab that asked for it while
    // its panel is still in the run; the panel must come out of it without touching freed records.
    void aRestoreThatRemovesTheAskingTab()
    {
        BoxRecorder boxes; // answers the mismatch question with Yes
        DebuggingTestProject project({1, 2});
        project.ArchiveCore();
        project.AddUnit(3, 8);
        project.Sync();
        DesignDebugging page;
        page.SetConfiguration(&project.db);
        page.Refresh();
        QObject::connect(&page, &DesignDebugging::UpdateCfgReq, [&] {
            project.Sync();
            page.Refresh();
        });
        page.EnableDebugging(true);
        QSignalSpy starts(&page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture));
        QPointer<DesignDebuggingSingleCaptureUnit> asking = page.Tab(2);
        asking->CaptureSettings()->TriggerRun_Clicked();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Configuration Mismatch"));
        QCOMPARE(page.TabCount(), 2);
        QCOMPARE(starts.count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!asking);
    }
};

QTEST_MAIN(DesignDebuggingTest)
#include "tst_DesignDebugging.moc"
