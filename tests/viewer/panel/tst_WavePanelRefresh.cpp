/*
 * Drives a refresh engine against a recording panel and checks which steps run, in what order and
 * how stopping ends a pass. A test requests a code, the engine hands the steps that
 * RefreshSteps::ForCode gives for it to the recorder on another thread, and the test compares what
 * was recorded. Where timing matters, the recorder holds the pass open: set hold before the engine
 * exists, request, wait for entry, act, then release.
 */
#include "viewer/panel/refresh/RefreshSteps.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/refresh/WavePanelRefreshTarget.h"
#include "support/DeferredDeletion.h"
#include "support/Waits.h"

#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Lets the data table of stepTable carry step lists, since QtTest stores its columns by metatype.
Q_DECLARE_METATYPE(QVector<RefreshSteps::Entry>)

namespace {
// Records the steps it is asked to run; a pass of code 4 (one paint step) can be held open.
class Recorder : public WavePanelRefreshTarget
{
public:
    // The step is recorded before the wait, so Steps() already shows it while the pass is held.
    // Waiting gives up the mutex, which lets Release() and Steps() in.
    void RunRefreshStep(const RefreshSteps::Entry &step) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        steps.append(step);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !hold; });
    }
    void RepaintAll() override { ++repaints; }
    // Blocks without serving events. entered is never reset, so this marks the first step ever
    // run, not the start of a later pass.
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        changed.notify_all();
    }
    QVector<RefreshSteps::Entry> Steps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return steps;
    }

    // Guards hold, entered and steps once an engine runs; repaints is atomic and needs no lock.
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    bool entered = false;
    QVector<RefreshSteps::Entry> steps;
    std::atomic<int> repaints{0};
};

void WaitIdle(WavePanelRefresh &engine)
{
    // Serves events while it polls. A timeout returns from this helper alone, so the calling test
    // carries on with the failure recorded.
    QTRY_VERIFY_WITH_TIMEOUT(!engine.IsBusy(), 10000);
}
} // namespace

class tst_WavePanelRefresh : public QObject
{
    Q_OBJECT
private slots:
    void requestsDuringAPassAreCoalesced();
    void onlyLoadReloadCloseUnlock();
    void stepTable_data();
    void stepTable();
    void stopWaitsForThePassAndDropsLater();
    void deletionDuringAPassEnds();
    void stoppingDeletesNothingOnTheWay();
};

void tst_WavePanelRefresh::requestsDuringAPassAreCoalesced()
{
    Recorder panel;
    panel.hold = true;
    WavePanelRefresh engine(&panel);
    engine.RequestRefresh(4);
    panel.WaitEntered();
    // Code 8 is asked for twice and before 3, yet the queue reads 3, 8: duplicates merge and the
    // order is by code, not by request.
    for (int code : {8, 3, 8})
        engine.RequestRefresh(code);
    QCOMPARE(engine.QueuedCodes(), (QList<int>{3, 8}));
    panel.Release();
    WaitIdle(engine);
    const QVector<RefreshSteps::Entry> expected =
        RefreshSteps::ForCode(4) + RefreshSteps::ForCode(3) + RefreshSteps::ForCode(8);
    QCOMPARE(panel.Steps(), expected);
    // One repaint for each pass, 4, 3 and 8. It may arrive after the engine is idle, hence the
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(panel.repaints.load(), 3, Waits::ReplyMs);
}

void tst_WavePanelRefresh::onlyLoadReloadCloseUnlock()
{
    Recorder panel;
    WavePanelRefresh engine(&panel);
    QList<QPair<int, int>> unlocks;
    int code = -1;
    // With no context object the lambda runs directly in the emitting thread, and a failed QVERIFY
    // leaves only the lambda.
    connect(&engine, &WavePanelRefresh::UiSetLock, [&](UiFeatures feature, bool lock) {
        QVERIFY(!lock);
        unlocks.append({code, feature});
    });
    // The lambda reads code by reference, so each pass must end before code changes, or an unlock
    // would be paired with the wrong code. Waiting also keeps requests from merging.
    for (code = 0; code <= 30; ++code) {
        engine.RequestRefresh(code);
        WaitIdle(engine);
    }
    code = 255;
    engine.RequestRefresh(code);
    WaitIdle(engine);
    QCOMPARE(unlocks, (QList<QPair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
    // Codes 0 to 30 make 31 passes, and 255 makes the 32nd.
    QTRY_COMPARE_WITH_TIMEOUT(panel.repaints.load(), 32, Waits::ReplyMs); // every pass repaints, with steps or without
}

void tst_WavePanelRefresh::stepTable_data()
{
    using namespace RefreshSteps;
    QTest::addColumn<int>("code");
    QTest::addColumn<QVector<Entry>>("steps");
    QTest::newRow("loaded") << 0
                            << QVector<Entry>{{UpdateMarkers, 1, 1}, {UpdateLayout}, {UpdateVisibleObjects},
                                              {UpdateVScrollbar}, {UpdateWaveObjects}, {UpdateNameLabels, 1, 1, 0},
                                              {UpdateValuesAtMarker, 1, 1, 0}, {UpdateTimeScale, 1},
                                              {PaintSamples, 1, 0}, {Unlock, 0}};
    QTest::newRow("vertical scroll") << 9
                                     << QVector<Entry>{{UpdateWaveObjects}, {UpdateNameLabels, 0, 0, 1},
                                                       {UpdateValuesAtMarker, 1, 0, 1}, {PaintSamples, 0, 1}};
    QTest::newRow("range") << 4 << QVector<Entry>{{PaintSamples, 1, 0}};
    // Checks only that both codes give the same list; the steps of 12 themselves are not spelled
    // out here.
    QTest::newRow("13 as 12") << 13 << RefreshSteps::ForCode(12);
    QTest::newRow("zoom gesture") << 5 << QVector<Entry>{};
    QTest::newRow("nothing") << 23 << QVector<Entry>{};
    QTest::newRow("above 27") << 28 << QVector<Entry>{};
    QTest::newRow("negative") << -1 << QVector<Entry>{};
}

void tst_WavePanelRefresh::stepTable()
{
    QFETCH(int, code);
    QFETCH(QVector<RefreshSteps::Entry>, steps);
    QCOMPARE(RefreshSteps::ForCode(code), steps);
}

void tst_WavePanelRefresh::stopWaitsForThePassAndDropsLater()
{
    Recorder panel;
    panel.hold = true;
    WavePanelRefresh engine(&panel);
    engine.RequestRefresh(4);
    panel.WaitEntered();
    engine.RequestRefresh(8); // queued: dropped by the stop
    // The pass ends only when this thread serves its events: Stop must serve them.
    QTimer::singleShot(0, [&] { panel.Release(); });
    engine.Stop();
    QVERIFY(!engine.IsBusy());
    QCOMPARE(panel.Steps(), RefreshSteps::ForCode(4));
    // After Stop a request is ignored: nothing is queued and no step is added.
    engine.RequestRefresh(4);
    QVERIFY(!engine.IsBusy());
    QCOMPARE(engine.QueuedCodes(), QList<int>());
    QCOMPARE(panel.Steps(), RefreshSteps::ForCode(4));
}

void tst_WavePanelRefresh::deletionDuringAPassEnds()
{
    Recorder panel;
    panel.hold = true;
    auto engine = std::make_unique<WavePanelRefresh>(&panel);
    engine->RequestRefresh(4);
    panel.WaitEntered();
    // Releasing from a second thread lets the pass end even if the destructor serves no events,
    // which a timer here would need.
    std::thread releaser([&] { panel.Release(); });
    engine.reset();
    // Join before panel leaves scope, as the thread uses it; destroying an unjoined std::thread
    // would terminate the program.
    releaser.join();
    QCOMPARE(panel.Steps(), RefreshSteps::ForCode(4));
}

// The panel stops as its window goes, often from inside a destructor reached while an event is
// handled: the pass ends with the calls posted to this thread, and nothing is deleted meanwhile (an
// object whose deferred deletion was asked for goes afterwards, with the event loop).
void tst_WavePanelRefresh::stoppingDeletesNothingOnTheWay()
{
    Recorder panel;
    panel.hold = true;
    WavePanelRefresh engine(&panel);
    engine.RequestRefresh(4);
    panel.WaitEntered();
    const DeferredDeletion::Outcome deleted = DeferredDeletion::AroundWork([&] {
        QTimer::singleShot(0, [&] { panel.Release(); });
        engine.Stop();
    });
    QVERIFY(!engine.IsBusy());
    QVERIFY2(!deleted.during, "a deferred delete was delivered while the pass was awaited");
    // Shows that the deletion really was pending; without it, the check above could pass with
    // nothing to delete.
    QVERIFY(deleted.after);
}

QTEST_MAIN(tst_WavePanelRefresh)
#include "tst_WavePanelRefresh.moc"
