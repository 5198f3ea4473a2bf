/*
 * Locks and unlocks the one shared DrawingMutex, directly and through DrawingMutexLocker, and
 * checks the hold count the calling thread sees. Locks nest within a thread, and only the unlock
 * that brings the count to 0 lets another thread in.
 */
#include "viewer/views/drawing/DrawingMutex.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"

#include <QThread>
#include <QtTest>

#include <atomic>

class tst_DrawingMutex : public QObject
{
    Q_OBJECT
private slots:
    void nestedLocksReleaseFully();
    void unlockWithoutLockDoesNothing();
    void nestedOnTwoThreadsEnds();
};

void tst_DrawingMutex::nestedLocksReleaseFully()
{
    DrawingMutex *m = DrawingMutex::Instance();
    QCOMPARE(m, DrawingMutex::Instance());
    m->Lock();
    m->Lock();
    QCOMPARE(m->HeldByThisThread(), 2);
    m->Unlock();
    QCOMPARE(m->HeldByThisThread(), 1);
    m->Unlock();
    QCOMPARE(m->HeldByThisThread(), 0);

    // Another thread can take it now: the second Unlock really released it.
    std::atomic<bool> got{false};
    QScopedPointer<QThread> t(QThread::create([&] {
        DrawingMutexLocker lock;
        got = true;
    }));
    t->start();
    // The wait gives up after 5 seconds and returns false, so a mutex that is still held fails the
    // check.
    QVERIFY(t->wait(5000));
    QVERIFY(got);
}

void tst_DrawingMutex::unlockWithoutLockDoesNothing()
{
    DrawingMutex *m = DrawingMutex::Instance();
    m->Unlock();
    QCOMPARE(m->HeldByThisThread(), 0);
    {
        DrawingMutexLocker outer;
        // A stray unlock on another thread must not release this thread's hold.
        QScopedPointer<QThread> t(QThread::create([m] { m->Unlock(); }));
        t->start();
        QVERIFY(t->wait(5000));
        QCOMPARE(m->HeldByThisThread(), 1);
    }
    QCOMPARE(m->HeldByThisThread(), 0);
}

void tst_DrawingMutex::nestedOnTwoThreadsEnds()
{
    std::atomic<int> rounds{0};
    // Each round takes the mutex twice and releases b before a, as locals are destroyed in reverse
    // order. Two threads of 2000 rounds must add up to 4000 without blocking each other for good.
    auto body = [&] {
        for (int i = 0; i < 2000; ++i) {
            DrawingMutexLocker a;
            DrawingMutexLocker b;
            ++rounds;
        }
    };
    QScopedPointer<QThread> t1(QThread::create(body));
    QScopedPointer<QThread> t2(QThread::create(body));
    t1->start();
    t2->start();
    QVERIFY(t1->wait(20000));
    QVERIFY(t2->wait(20000));
    QCOMPARE(rounds.load(), 4000);
}

QTEST_GUILESS_MAIN(tst_DrawingMutex)
#include "tst_DrawingMutex.moc"
