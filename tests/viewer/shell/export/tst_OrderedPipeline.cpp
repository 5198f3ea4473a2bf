#include "viewer/shell/export/OrderedPipeline.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class TestOrderedPipeline : public QObject
{
    Q_OBJECT

private slots:
    void runsAreWrittenInOrderAndEndOnce_data();
    void runsAreWrittenInOrderAndEndOnce();
    void sharesOfEveryWorkerComeBeforeTheWrite_data();
    void sharesOfEveryWorkerComeBeforeTheWrite();
};

namespace {

struct TestRun
{
    int seq = -1;
    int formatted = -1;
};

// What the callbacks saw, and the gates that hold them back. Formats of the first runs wait for
// the run after them, so they end in the reverse order; a write can wait for the test to stop.
struct Trace
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> formatOrder;
    std::vector<int> written;
    std::set<const TestRun *> runs;
    int reversed = 0;
    int holdWriteAt = -1;
    bool stopping = false;
    std::atomic<int> active{0};
    std::atomic<int> callsAfterEnd{0};
    std::atomic<int> faults{0}; // a run written before it was formatted, a bad worker number
    std::atomic<bool> ended{false};

    bool Formatted(int seq)
    {
        for (int s : formatOrder)
            if (s == seq)
                return true;
        return false;
    }
};

} // namespace

// Runs handed in 0, 1, 2, ... are written in that order whatever order their formatting ends in
// (the first ones end last), never more runs exist than the capacity, and a failed write or a stop in
// the middle ends every thread: no callback runs afterwards, nothing after the failed write is
// written, Acquire answers null and Finish false.
void TestOrderedPipeline::runsAreWrittenInOrderAndEndOnce_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("reversed"); // the first runs whose formats end in reverse order
    QTest::addColumn<int>("failAt");   // the write that fails, -1 none
    QTest::addColumn<int>("stopAt");   // the write during which the producer stops, -1 none

    QTest::newRow("one worker") << 1 << 1 << 20 << 0 << -1 << -1;
    QTest::newRow("formats end in reverse") << 4 << 4 << 50 << 4 << -1 << -1;
    QTest::newRow("more capacity than workers") << 3 << 7 << 200 << 3 << -1 << -1;
    QTest::newRow("fewer runs than workers") << 6 << 8 << 2 << 2 << -1 << -1;
    QTest::newRow("no run") << 3 << 4 << 0 << 0 << -1 << -1;
    QTest::newRow("first write fails") << 3 << 5 << 100 << 3 << 0 << -1;
    QTest::newRow("write fails in the middle") << 4 << 6 << 100 << 4 << 37 << -1;
    QTest::newRow("last write fails") << 2 << 3 << 10 << 2 << 9 << -1;
    QTest::newRow("stopped in the middle") << 4 << 6 << 100 << 4 << -1 << 20;
    QTest::newRow("stopped at the first write") << 2 << 2 << 100 << 2 << -1 << 0;
}

void TestOrderedPipeline::runsAreWrittenInOrderAndEndOnce()
{
    QFETCH(int, workers);
    QFETCH(int, capacity);
    QFETCH(int, count);
    QFETCH(int, reversed);
    QFETCH(int, failAt);
    QFETCH(int, stopAt);

    Trace trace;
    trace.reversed = reversed;
    trace.holdWriteAt = stopAt;
    const auto format = [&trace](TestRun &run, int worker) {
        if (trace.ended)
            ++trace.callsAfterEnd;
        ++trace.active;
        if (worker < 0)
            ++trace.faults;
        std::unique_lock<std::mutex> lock(trace.mutex);
        // Run k (k + 1 < reversed) waits until run k + 1 is formatted.
        if (run.seq + 1 < trace.reversed)
            trace.changed.wait(lock, [&] { return trace.Formatted(run.seq + 1); });
        run.formatted = run.seq * 3;
        trace.formatOrder.push_back(run.seq);
        trace.changed.notify_all();
        --trace.active;
    };
    const auto write = [&trace, failAt](TestRun &run) {
        if (trace.ended)
            ++trace.callsAfterEnd;
        ++trace.active;
        std::unique_lock<std::mutex> lock(trace.mutex);
        if (run.formatted != run.seq * 3)
            ++trace.faults;
        trace.written.push_back(run.seq);
        if (run.seq == trace.holdWriteAt) {
            trace.changed.notify_all();
            trace.changed.wait(lock, [&] { return trace.stopping; });
        }
        --trace.active;
        return run.seq != failAt;
    };

    bool finished = false;
    int submitted = 0;
    bool refused = false;
    {
        OrderedPipeline<TestRun> pipeline(workers, capacity, format, write);
        for (int seq = 0; seq < count; ++seq) {
            TestRun *run = pipeline.Acquire();
            if (run == nullptr) {
                refused = true;
                break;
            }
            trace.runs.insert(run);
            run->seq = seq;
            run->formatted = -1;
            pipeline.Submit(run);
            ++submitted;
            if (stopAt >= 0 && seq == stopAt + capacity - 1) {
                // The write of run stopAt is under way and held: stop, and let it end only once
                // the pipeline has ended, so that no later run can slip through.
                {
                    std::unique_lock<std::mutex> lock(trace.mutex);
                    trace.changed.wait(lock, [&] { return int(trace.written.size()) > stopAt; });
                }
                std::thread stopper([&pipeline] { pipeline.Stop(); });
                while (!pipeline.Ended())
                    std::this_thread::yield();
                {
                    std::lock_guard<std::mutex> lock(trace.mutex);
                    trace.stopping = true;
                }
                trace.changed.notify_all();
                stopper.join();
                trace.ended = true;
                QVERIFY(pipeline.Acquire() == nullptr);
                break;
            }
        }
        finished = pipeline.Finish();
        trace.ended = true;
        QCOMPARE(trace.active.load(), 0);
        QCOMPARE(pipeline.Failed(), failAt >= 0 && failAt < count);
        QVERIFY(pipeline.Acquire() == nullptr);
    }
    QCOMPARE(trace.callsAfterEnd.load(), 0);
    QCOMPARE(trace.faults.load(), 0);

    // Written strictly in order, from the first run, up to the failed write or the one under way
    // when the pipeline was stopped; the runs after it are dropped.
    int expected = count;
    if (failAt >= 0 && failAt < count) {
        expected = failAt + 1;
    } else if (stopAt >= 0) {
        expected = stopAt + 1;
        QVERIFY(expected < submitted);
    }
    std::vector<int> order(static_cast<size_t>(expected));
    for (int i = 0; i < expected; ++i)
        order[size_t(i)] = i;
    QCOMPARE(trace.written, order);
    QCOMPARE(finished, failAt < 0 && stopAt < 0);
    QVERIFY(int(trace.runs.size()) <= capacity);
    if (failAt >= 0 && failAt + 1 + capacity < count)
        QVERIFY(refused);
    if (failAt < 0 && stopAt < 0) {
        QCOMPARE(submitted, count);
        // The formats of the first runs ended in reverse order, before the writes they held up.
        for (int k = 0; k + 1 < qMin(reversed, count); ++k) {
            const auto at = [&](int seq) {
                return std::find(trace.formatOrder.begin(), trace.formatOrder.end(), seq) -
                       trace.formatOrder.begin();
            };
            QVERIFY(at(k + 1) < at(k));
        }
    }
}


namespace {

// A run done in shares: what each worker did to it, in the order it happened.
struct SharedRun
{
    int seq = -1;
    std::mutex mutex;
    std::vector<int> shares; // workers whose first share is done
    int prepared = 0;
    std::vector<int> ends; // workers whose second share is done
    bool endsWanted = false;
    bool faulty = false;
};

} // namespace

// In shares every worker takes every run, in the order submitted; the run is prepared once, by
// the worker that ended the last share, after all of them; its second shares (when prepare asks
// for them) come from every worker after that; the writes follow in order. A failed write or a
// stop ends it as in the other form.
void TestOrderedPipeline::sharesOfEveryWorkerComeBeforeTheWrite_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failAt"); // the write that fails, -1 none
    QTest::addColumn<bool>("stop");  // stopped after half the runs were submitted

    QTest::newRow("one worker") << 1 << 1 << 30 << -1 << false;
    QTest::newRow("two workers") << 2 << 5 << 300 << -1 << false;
    QTest::newRow("many workers") << 7 << 10 << 300 << -1 << false;
    QTest::newRow("no run") << 3 << 4 << 0 << -1 << false;
    QTest::newRow("write fails in the middle") << 4 << 6 << 200 << 77 << false;
    QTest::newRow("stopped in the middle") << 4 << 6 << 200 << -1 << true;
}

void TestOrderedPipeline::sharesOfEveryWorkerComeBeforeTheWrite()
{
    QFETCH(int, workers);
    QFETCH(int, capacity);
    QFETCH(int, count);
    QFETCH(int, failAt);
    QFETCH(bool, stop);

    std::vector<int> lastSeq(size_t(workers), -1); // per worker, the run of its last first share
    std::atomic<int> faults{0};
    std::atomic<bool> ended{false};
    std::vector<int> written;
    const auto share = [&](SharedRun &run, int worker) {
        if (ended || worker < 0 || worker >= workers || run.seq != lastSeq[size_t(worker)] + 1)
            ++faults;
        lastSeq[size_t(worker)] = run.seq;
        std::lock_guard<std::mutex> lock(run.mutex);
        if (run.prepared != 0)
            ++faults;
        run.shares.push_back(worker);
    };
    const auto prepare = [&](SharedRun &run) {
        std::lock_guard<std::mutex> lock(run.mutex);
        if (ended || int(run.shares.size()) != workers || run.prepared++ != 0)
            ++faults;
        run.endsWanted = run.seq % 3 != 1;
        return run.endsWanted;
    };
    const auto end = [&](SharedRun &run, int worker) {
        std::lock_guard<std::mutex> lock(run.mutex);
        if (ended || run.prepared != 1 || !run.endsWanted)
            ++faults;
        run.ends.push_back(worker);
    };
    const auto write = [&](SharedRun &run) {
        std::lock_guard<std::mutex> lock(run.mutex);
        std::vector<int> ends = run.ends;
        std::sort(ends.begin(), ends.end());
        std::vector<int> all(size_t(run.endsWanted ? workers : 0));
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = int(i);
        if (ended || run.prepared != 1 || ends != all)
            ++faults;
        written.push_back(run.seq);
        return run.seq != failAt;
    };

    std::set<SharedRun *> runs;
    bool finished = false;
    {
        OrderedPipeline<SharedRun> pipeline(workers, capacity, share, prepare, end, write);
        for (int seq = 0; seq < count; ++seq) {
            SharedRun *run = pipeline.Acquire();
            if (run == nullptr)
                break;
            runs.insert(run);
            run->seq = seq;
            run->shares.clear();
            run->ends.clear();
            run->prepared = 0;
            pipeline.Submit(run);
            if (stop && seq == count / 2) {
                pipeline.Stop();
                ended = true;
                QVERIFY(pipeline.Acquire() == nullptr);
                break;
            }
        }
        finished = pipeline.Finish();
        ended = true;
    }
    QCOMPARE(faults.load(), 0);
    QVERIFY(int(runs.size()) <= capacity);
    QCOMPARE(finished, failAt < 0 && !stop);
    // Written in order from the first run: all, up to the failed one, or some before the stop.
    int expected = count;
    if (failAt >= 0)
        expected = failAt + 1;
    else if (stop)
        expected = int(written.size());
    QVERIFY(expected <= count);
    for (int i = 0; i < int(written.size()); ++i)
        QCOMPARE(written[size_t(i)], i);
    QCOMPARE(int(written.size()), expected);
}

QTEST_APPLESS_MAIN(TestOrderedPipeline)
#include "tst_OrderedPipeline.moc"
