#include "viewer/panel/WavePanel.h"

#include <QFile>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/messages/VelMsgBox.h"
#include "support/BoxRecorder.h"
#include "support/DeferredDeletion.h"
#include "support/ThreadRun.h"
#include "support/ViewerTestDb.h"
#include "support/Waits.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/ActionProgressPoller.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/search/WaveSearch.h"
#include "viewer/panel/WavePanelUah.h"
#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/input/UserActionMouse.h"
#include "viewer/views/input/UserActionZoom.h"

namespace {
// A panel on the test capture; the window the panel shows is read back from it.
struct PanelFixture {
    QTemporaryDir dir;
    QString sdf;
    WavePanel panel;
    QVector<QPair<int, bool>> unlocks;

    explicit PanelFixture(quint64 perCapture = 1000, quint64 captures = 2)
    {
        sdf = dir.filePath(QStringLiteral("capture.sdf"));
        ViewerTestDb::Write(sdf, perCapture, captures);
        QObject::connect(&panel, &WavePanel::UiSetLock, &panel,
                         [this](UiFeatures f, bool lock) { unlocks.append({f, lock}); }, Qt::DirectConnection);
        panel.resize(1000, 400);
        panel.CreateViews();
    }
    ~PanelFixture() { panel.Stop(); }
    QPair<quint64, quint64> Window()
    {
        quint64 first = 0, last = 0;
        panel.GetVisibleSamples(first, last);
        return {first, last};
    }
    void SetWindow(quint64 first, quint64 last) { panel.SetVisibleRange(&first, &last, false, true); }
    // Waits until the refresh engine has ended every pass asked for so far.
    void Settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!panel.GetRefresh()->IsBusy(), Waits::ReplyMs);
    }
    QString CfgPath() const { return SdfIntf::MakeCfgFileName(sdf); }
};

using Window = QPair<quint64, quint64>;
} // namespace

Q_DECLARE_METATYPE(Window)

class tst_WavePanel : public QObject
{
    Q_OBJECT

private slots:
    void init() { VelMsgBox::SetShowDialogs(true); }

    // Open without a .cfg: one hex wave per top-level signal, ids 1..n, the whole capture shown,
    // DataBaseChanged with the name, the pass of code 0 unlocks feature 0.
    void openBuildsTheDefaultConfiguration()
    {
        PanelFixture f;
        QSignalSpy changed(&f.panel, &WavePanel::DataBaseChanged);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), f.sdf);
        QCOMPARE(f.panel.FileName(), f.CfgPath());
        const QVector<CfgObject *> rows = f.panel.GetWavesCfg()->Children();
        QCOMPARE(rows.size(), 4);
        const QStringList names = {"top/clk", "top/cnt", "top/k", "top/tri"};
        for (int i = 0; i < rows.size(); ++i) {
            auto *wave = qobject_cast<WaveCfg *>(rows.at(i));
            QVERIFY(wave != nullptr);
            QCOMPARE(wave->GetObjectId(), i + 1);
            QCOMPARE(wave->GetName(), names.at(i));
            QCOMPARE(wave->GetRadix(), 2);
        }
        QCOMPARE(f.Window(), Window(0, 1999));
        QCOMPARE(f.unlocks, (QVector<QPair<int, bool>>{{0, false}}));
        QCOMPARE(f.panel.GetMarkers()->Count(), 1);
        QCOMPARE(f.panel.GetMarkers()->CurrentSample(), quint64(999));
    }

    // Files the panel cannot open: the texts of the boxes, the results, feature 0 given back.
    void openRefusals()
    {
        PanelFixture f;
        // The window's locker, fed by the panel's own locks and by the unlocks of its passes.
        UiLocker locker;
        f.panel.SetUiLocker(&locker);
        QObject::connect(&f.panel, &WavePanel::UiSetLock, &locker, &UiLocker::SetFeatureLock, Qt::DirectConnection);
        BoxRecorder boxes;
        const QString upper = f.dir.filePath(QStringLiteral("trace.SDF"));
        QFile::copy(f.sdf, upper);
        QCOMPARE(f.panel.OpenFile(upper), -1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Invalid File"));
        QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("Files with a .SDF suffix are not supported."));
        QCOMPARE(locker.LockedFeatures(), QVector<int>());
        QVERIFY(f.panel.FileName().isEmpty());

        QCOMPARE(f.panel.OpenFile(f.dir.filePath(QStringLiteral("missing.sdf"))), -1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(locker.LockedFeatures(), QVector<int>());

        const QString text = f.dir.filePath(QStringLiteral("notes.sdf"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a signal database\n");
        file.close();
        QSignalSpy changed(&f.panel, &WavePanel::DataBaseChanged);
        // The reader takes it for a damaged database; the file stays where it is.
        QCOMPARE(f.panel.OpenFile(text), -20);
        f.Settle();
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes.at(1).title, QStringLiteral("Corrupted File"));
        QCOMPARE(boxes.boxes.at(1).text, QStringLiteral("Database file %1 is corrupted and can't be read.").arg(text));
        QCOMPARE(changed.count(), 0);
        QVERIFY(QFile::exists(text));
        QVERIFY(f.panel.FileName().isEmpty());
        // The failed open still ran its pass, which gave feature 0 back.
        QCOMPARE(f.unlocks, (QVector<QPair<int, bool>>{{0, false}}));
        QTRY_COMPARE_WITH_TIMEOUT(locker.LockedFeatures(), QVector<int>(), Waits::ReplyMs);
        // The locker is free again: the next open locks and unlocks it as usual.
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        QTRY_COMPARE_WITH_TIMEOUT(locker.LockedFeatures(), QVector<int>(), Waits::ReplyMs);
        QCOMPARE(f.panel.FileName(), f.CfgPath());
        f.panel.SetUiLocker(nullptr);
    }

    // A .cfg that cannot be read: the capture is open with the default rows, reported as opened,
    // and the log names the file.
    void unreadableCfgOpensWithDefaults()
    {
        PanelFixture f;
        QFile cfg(f.CfgPath());
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("<SdbCfg><broken");
        cfg.close();
        QSignalSpy changed(&f.panel, &WavePanel::DataBaseChanged);
        QSignalSpy log(&f.panel, &WavePanel::Log);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.panel.GetWavesCfg()->Children().size(), 4);
        bool named = false;
        for (const QList<QVariant> &entry : qAsConst(log))
            named = named || (entry.at(0).toString().contains(f.CfgPath()) &&
                              entry.at(1).value<VelLog::MessageType>() == VelLog::Warning);
        QVERIFY(named);
    }

    // Stored windows are clamped, ordered and widened before any view sees them.
    void storedWindow_data()
    {
        QTest::addColumn<quint64>("first");
        QTest::addColumn<quint64>("last");
        QTest::addColumn<Window>("shown");
        QTest::newRow("kept") << quint64(100) << quint64(300) << Window(100, 300);
        QTest::newRow("one sample") << quint64(500) << quint64(500) << Window(499, 501);
        QTest::newRow("last beyond n") << quint64(300) << quint64(5000) << Window(0, 1999);
        QTest::newRow("last = n") << quint64(300) << quint64(2000) << Window(0, 1999);
        QTest::newRow("first near the end") << quint64(1998) << quint64(0) << Window(0, 1999);
        QTest::newRow("reversed") << quint64(700) << quint64(600) << Window(600, 700);
    }
    void storedWindow()
    {
        QFETCH(quint64, first);
        QFETCH(quint64, last);
        QFETCH(Window, shown);
        PanelFixture f;
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        WavesCfg *cfg = f.panel.GetWavesCfg();
        cfg->SetFirstSample(first);
        cfg->SetLastSample(last);
        QCOMPARE(cfg->StoreCfg(true), 0);
        const bool lockUi = false;
        QCOMPARE(f.panel.Reload(&lockUi), 0);
        f.Settle();
        QCOMPARE(f.Window(), shown);
    }

    void setVisibleRange_data()
    {
        QTest::addColumn<quint64>("first");
        QTest::addColumn<quint64>("last");
        QTest::addColumn<Window>("shown");
        QTest::newRow("10..10") << quint64(10) << quint64(10) << Window(9, 11);
        QTest::newRow("0..0") << quint64(0) << quint64(0) << Window(0, 2);
        QTest::newRow("999..998") << quint64(999) << quint64(998) << Window(997, 999);
        QTest::newRow("20..5") << quint64(20) << quint64(5) << Window(5, 20);
        QTest::newRow("past the end") << quint64(990) << quint64(5000) << Window(990, 999);
    }
    void setVisibleRange()
    {
        QFETCH(quint64, first);
        QFETCH(quint64, last);
        QFETCH(Window, shown);
        PanelFixture f(500, 2);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        f.SetWindow(first, last);
        QCOMPARE(f.Window(), shown);
        QCOMPARE(Window(f.panel.GetWavesCfg()->GetFirstSample(), f.panel.GetWavesCfg()->GetLastSample()), shown);
        QCOMPARE(Window(f.panel.GetMarkers()->FirstVisibleSample(), f.panel.GetMarkers()->LastVisibleSample()), shown);
    }

    void centerOnSample_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<qint64>("sample");
        QTest::addColumn<Window>("shown");
        QTest::newRow("middle") << Window(0, 99) << qint64(500) << Window(450, 550);
        QTest::newRow("end") << Window(0, 99) << qint64(990) << Window(900, 999);
        QTest::newRow("start") << Window(200, 299) << qint64(10) << Window(0, 99);
        QTest::newRow("inside") << Window(200, 299) << qint64(250) << Window(200, 299);
    }
    void centerOnSample()
    {
        QFETCH(Window, window);
        QFETCH(qint64, sample);
        QFETCH(Window, shown);
        PanelFixture f(500, 2);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        f.SetWindow(window.first, window.second);
        f.panel.CenterOnSample(sample);
        QCOMPARE(f.Window(), shown);
    }

    void zoom()
    {
        PanelFixture f(500, 2);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        f.panel.SetPointerSampleSource([] { return quint64(40); });
        f.SetWindow(0, 100);
        f.panel.ZoomIn();
        QCOMPARE(f.Window(), Window(20, 70));
        QCOMPARE(f.panel.ZoomHistory().last(), Window(0, 100));

        f.SetWindow(100, 200);
        f.panel.ZoomOut();
        QCOMPARE(f.Window(), Window(50, 250));
        f.SetWindow(0, 999);
        const int before = f.panel.ZoomHistory().size();
        f.panel.ZoomOut();
        QCOMPARE(f.Window(), Window(0, 999));
        QCOMPARE(f.panel.ZoomHistory().size(), before + 1);

        // Twenty zooms keep the sixteen newest windows; each zoom-last restores one of them.
        f.SetWindow(0, 999);
        QVector<Window> windows;
        for (int i = 0; i < 20; ++i) {
            windows.append(f.Window());
            i % 2 == 0 ? f.panel.ZoomIn() : f.panel.ZoomOut();
        }
        QCOMPARE(f.panel.ZoomHistory().size(), WavePanel::MaxZoomHistory);
        for (int i = 19; i >= 4; --i) {
            f.panel.ZoomLast();
            QCOMPARE(f.Window(), windows.at(i));
        }
        const Window restored = f.Window();
        f.panel.ZoomLast();
        QCOMPARE(f.Window(), restored);
        QVERIFY(f.panel.ZoomHistory().isEmpty());
    }

    void zoomOnClosedPanel()
    {
        PanelFixture f;
        f.panel.ZoomFull();
        QCOMPARE(f.panel.ZoomHistory().size(), 1);
        f.panel.ZoomOut();
        QCOMPARE(f.panel.ZoomHistory().size(), 1);
        QCOMPARE(f.Window(), Window(0, 0));
    }

    // The panel stops as its window goes, often from inside a destructor reached while an event is
    // handled: the handler waits for the action in progress (here held on another thread until a
    // call posted to this one lets it go) and deletes nothing meanwhile; an object whose deferred
    // deletion was asked for goes afterwards, with the event loop.
    void stoppingDeletesNothingOnTheWay()
    {
        PanelFixture f;
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        WavePanelUah *uah = f.panel.GetUah();
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool letGo = false;
        std::thread action([&] {
            const bool locked = uah->TryLockHandling();
            std::unique_lock<std::mutex> lock(mutex);
            held = locked;
            changed.notify_all();
            changed.wait(lock, [&] { return letGo; });
            if (locked)
                uah->UnlockHandling();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return held; });
        }
        const DeferredDeletion::Outcome deleted = DeferredDeletion::AroundWork([&] {
            QTimer::singleShot(0, [&] {
                std::lock_guard<std::mutex> lock(mutex);
                letGo = true;
                changed.notify_all();
            });
            f.panel.Stop();
        });
        action.join();
        QVERIFY(uah->IsDisabled());
        QVERIFY2(!deleted.during, "a deferred delete was delivered while the action was awaited");
        QVERIFY(deleted.after);
    }

    // The handler's routing: a disabled handler drops zooms (marked handled); type 64 only from
    // the name column; set-range carries its window.
    void handler()
    {
        PanelFixture f(500, 2);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        WavePanelUah *uah = f.panel.GetUah();
        UserActionZoom range(UserActionSource::WaveArea, UserActionType::SetRange);
        range.SetSamples(300, 100);
        uah->Handle(&range);
        QVERIFY(range.getHandled());
        QCOMPARE(f.Window(), Window(100, 300));

        UserAction config(UserActionSource::WaveArea, UserActionType::ConfigChanged, UserActionThread::Worker);
        uah->Handle(&config);
        QVERIFY(!config.getHandled());
        UserAction configNames(UserActionSource::NameColumn, UserActionType::ConfigChanged, UserActionThread::Worker);
        uah->Handle(&configNames);
        QVERIFY(configNames.getHandled());
        // A mouse record without a kind stays unhandled; a wheel record is the panel's.
        UserActionMouse noKind(UserActionSource::WaveArea, UserActionType::Mouse, UserActionThread::WorkerLong);
        uah->Handle(&noKind);
        QVERIFY(!noKind.getHandled());
        UserActionMouse wheel(UserActionSource::WaveArea, UserActionType::Mouse, UserActionThread::WorkerLong);
        wheel.SetWheel(true);
        wheel.SetWheelDelta(QPoint(0, -60));
        uah->Handle(&wheel);
        QVERIFY(wheel.getHandled());
        QCOMPARE(f.panel.WheelRemainder(), QPoint(0, -60));
        UserAction splitter(UserActionSource::Splitter, 12345, UserActionThread::Worker);
        uah->Handle(&splitter);
        QVERIFY(splitter.getHandled());

        uah->Disable();
        UserActionZoom zoomIn(UserActionSource::WaveArea, UserActionType::ZoomIn);
        uah->Handle(&zoomIn);
        QVERIFY(zoomIn.getHandled());
        QCOMPARE(f.Window(), Window(100, 300));
    }

    // Trigger navigation as the action worker runs it: the search object belongs to the panel's
    // thread (no child made across threads), and the one capture's trigger is found.
    void triggerSearchFromTheWorker()
    {
        PanelFixture f(2000, 1);
        QCOMPARE(f.panel.OpenFile(f.sdf), 0);
        f.Settle();
        WaveMarkers *markers = f.panel.GetMarkers();
        markers->MoveCurrentMarkerToSample(1500);
        static QStringList crossThread;
        crossThread.clear();
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.contains(QStringLiteral("different thread")))
                crossThread << text;
            previous(type, context, text);
        });
        const bool ended = ThreadRun::Run([&f] { f.panel.FindTrigger(false); }, true);
        qInstallMessageHandler(previous);
        QVERIFY(ended);
        QCOMPARE(crossThread, QStringList());
        QCOMPARE(f.panel.Search()->thread(), f.panel.thread());
        QCOMPARE(f.panel.Search()->parent(), &f.panel);
        QCOMPARE(markers->CurrentSample(), quint64(100));
    }

    // Close while a pass runs and delete the panel right after: both end, nothing left running.
    void closeAndDeleteDuringPasses()
    {
        auto f = std::make_unique<PanelFixture>();
        QCOMPARE(f->panel.OpenFile(f->sdf), 0);
        for (int i = 0; i < 20; ++i)
            f->panel.Refresh(i % 2 == 0 ? WavePanel::Loaded : WavePanel::MarkersChanged);
        QCOMPARE(f->panel.CloseDatabase(true), 0);
        QVERIFY(f->panel.FileName().isEmpty());
        QVERIFY(f->panel.GetWavesCfg()->Children().isEmpty());
        f->panel.Refresh(WavePanel::Loaded);
        f.reset();
    }

    // A load that applies recorded edits (jobs on the global pool) ends also when the pool has one
    // or two threads.
    void loadOnSmallPools_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }
    void loadOnSmallPools()
    {
        QFETCH(int, threads);
        QThreadPool *pool = QThreadPool::globalInstance();
        const int before = pool->maxThreadCount();
        pool->setMaxThreadCount(threads);
        {
            PanelFixture f;
            QCOMPARE(f.panel.OpenFile(f.sdf), 0);
            f.Settle();
            // A .cfg with a missing signal and a renamed one makes the next load reconcile and store.
            WavesCfg *cfg = f.panel.GetWavesCfg();
            qobject_cast<WaveCfg *>(cfg->Children().at(1))->SetSdfName(QStringLiteral("top/old"));
            delete cfg->Children().at(3);
            cfg->GetChildren()->removeLast();
            QCOMPARE(cfg->StoreCfg(true), 0);
            const bool lockUi = false;
            QCOMPARE(f.panel.Reload(&lockUi), 0);
            f.Settle();
            QCOMPARE(cfg->Children().size(), 4);
        }
        pool->setMaxThreadCount(before);
    }

    // The progress poller reports on its own thread and stops at once, also before its first report.
    void progressPoller()
    {
        qint8 progress = 42;
        QVector<qint8> seen;
        std::mutex mutex;
        {
            ActionProgressPoller never(&progress, 60000, [&](qint8 p) {
                std::lock_guard<std::mutex> lock(mutex);
                seen.append(p);
            });
            QElapsedTimer timer;
            timer.start();
            never.Stop();
            QVERIFY(timer.elapsed() < 10000);
            QCOMPARE(never.Reports(), 0);
        }
        ActionProgressPoller poller(&progress, 1, [&](qint8 p) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.append(p);
        });
        QTRY_VERIFY_WITH_TIMEOUT(poller.Reports() >= 2, Waits::ReplyMs);
        poller.Stop();
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(seen.first(), qint8(42));
    }
};

QTEST_MAIN(tst_WavePanel)
#include "tst_WavePanel.moc"
