// The wait of a register or bus access for its reply: woken by the worker that records it, bounded
// by the time limit, and an answer first seen after the limit is a time-out.

#include "probe/access/ReplyWait.h"
#include "support/Waits.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

using Clock = ReplyWait::Clock;

} // namespace

class ReplyWaitTest : public QObject
{
    Q_OBJECT

private slots:
    // An answer that is there before the wait starts counts, whatever the limit.
    void answerAlreadyThere()
    {
        ReplyWait wait;
        int looks = 0;
        QVERIFY(wait.Wait([&] { return ++looks > 0; }, Clock::now() - std::chrono::seconds(1), 0));
        QCOMPARE(looks, 1);
    }

    // No answer: false once the limit has passed, not before.
    void noAnswer()
    {
        ReplyWait wait;
        const Clock::time_point start = Clock::now();
        QVERIFY(!wait.Wait([] { return false; }, start, 20));
        QVERIFY(Clock::now() - start >= std::chrono::milliseconds(20));
    }

    // The answer shows only after the limit: a time-out all the same.
    void answerSeenAfterTheLimit()
    {
        ReplyWait wait;
        const Clock::time_point start = Clock::now();
        const Clock::time_point limit = start + std::chrono::milliseconds(5);
        int looks = 0;
        QVERIFY(!wait.Wait([&] { return ++looks > 1 && Clock::now() > limit; }, start, 5));
        QVERIFY(looks >= 2);
    }

    // A worker answers request after request, each just as the sender may be falling asleep: every
    // wait ends with its answer (a lost wake-up would wait out the long limit and fail).
    void everyAnswerWakesTheSender()
    {
        constexpr int Requests = 5000;
        ReplyWait wait;
        std::atomic<int> asked{0};
        std::atomic<int> answered{0};
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (int i = 1; i <= Requests; ++i) {
                while (asked.load() < i)
                    QThread::yieldCurrentThread();
                answered.store(i);
                wait.Notify();
            }
        }));
        worker->start();
        int late = 0;
        for (int i = 1; i <= Requests; ++i) {
            asked.store(i);
            if (!wait.Wait([&] { return answered.load() == i; }, Clock::now(), Waits::ReplyMs))
                ++late;
        }
        QVERIFY(worker->wait(Waits::ReplyMs));
        QCOMPARE(late, 0);
    }
};

QTEST_GUILESS_MAIN(ReplyWaitTest)
#include "tst_ReplyWait.moc"
