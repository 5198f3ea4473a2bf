#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionHandler.h"
#include "viewer/shell/actions/UserActionLoadFile.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "support/DeferredDeletion.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_live{0};

// An action that counts its instances and names its producer and position, so that the order
// of handling and the deletion of every action can be checked.
class TaggedAction : public UserAction
{
public:
    TaggedAction(int producer, int seq, int threadType, int source = UserActionSource::WaveArea,
                 int type = UserActionType::Repaint)
        : UserAction(source, type, threadType), producer(producer), seq(seq)
    {
        ++g_live;
    }
    ~TaggedAction() override { --g_live; }
    bool IsSame(const UserAction &other) const override { return SameFields(*this, other); }
    auto Fields() const { return std::tie(producer, seq); }

    int producer;
    int seq;
};

// A counting semaphore the thread sanitizer sees through.
class Gate
{
public:
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    void acquire()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

struct Handled
{
    int producer;
    int seq;
    int type;
    bool onGuiThread;
    QString threadName;
};

// Records every action it is offered; optionally waits at the gate for one action first.
class RecordingHandler : public UserActionHandler
{
public:
    void Handle(UserAction *action) override
    {
        // The queue's stop sentinel comes marked handled; handlers leave it alone.
        if (action->getHandled())
            return;
        if (action == gatedAction) {
            gateReached.release();
            gate.acquire();
        }
        Handled h{-1, -1, action->getType(), QThread::currentThread() == QCoreApplication::instance()->thread(),
                  QThread::currentThread()->objectName()};
        if (auto *tagged = dynamic_cast<TaggedAction *>(action)) {
            h.producer = tagged->producer;
            h.seq = tagged->seq;
        }
        if (onHandle)
            onHandle(action);
        {
            std::lock_guard<std::mutex> lock(mutex);
            handled.append(h);
        }
        if (markHandled)
            action->SetHandled(true);
    }

    int Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handled.size();
    }
    QList<Handled> Snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handled;
    }

    std::mutex mutex;
    QList<Handled> handled;
    UserAction *gatedAction = nullptr;
    Gate gate;
    Gate gateReached;
    bool markHandled = true;
    std::function<void(UserAction *)> onHandle;
};

// Carries actions of producer threads to the GUI thread in the order each thread pushed them,
// like a queued signal: the producers only touch a list under a standard mutex (which the thread
// sanitizer sees) and a timer of the GUI thread hands the list on. What it could not hand on
// before it goes is deleted with it.
class Relay : public QObject
{
    Q_OBJECT
public:
    Relay()
    {
        connect(&m_timer, &QTimer::timeout, this, &Relay::Drain);
        m_timer.start(1);
    }
    ~Relay() override { qDeleteAll(m_fifo); }

    void Push(UserAction *action)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fifo.append(action);
    }

    int handedOn = 0;

signals:
    void UserActionEvent(UserAction *action);

private:
    void Drain()
    {
        QList<UserAction *> batch;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            batch.swap(m_fifo);
        }
        for (UserAction *action : qAsConst(batch)) {
            ++handedOn;
            emit UserActionEvent(action);
        }
    }

    QTimer m_timer;
    std::mutex m_mutex;
    QList<UserAction *> m_fifo;
};

// A queue with one recording child handler.
struct QueueFixture
{
    QueueFixture()
    {
        root.AddHandler(&recorder);
        queue = std::make_unique<UserActionQueue>(&root);
    }
    UserActionHandler root;
    RecordingHandler recorder;
    std::unique_ptr<UserActionQueue> queue;

    // Holds the worker inside the handler of a first action, so that later adds stay pending.
    void BlockWorker()
    {
        auto *blocker = new TaggedAction(-1, -1, UserActionThread::Worker, UserActionSource::Shell,
                                         UserActionType::Reload);
        recorder.gatedAction = blocker;
        queue->Add(blocker);
        recorder.gateReached.acquire();
    }
};

using MakeActions = std::function<QList<UserAction *>()>;

} // namespace

Q_DECLARE_METATYPE(MakeActions)

class TestUserActionQueue : public QObject
{
    Q_OBJECT

private slots:
    void init() { QCOMPARE(g_live.load(), 0); }
    void cleanup() { QCOMPARE(g_live.load(), 0); }

    void actionsOfFourThreadsRunInEachThreadsOrder();
    void duplicatesOfTheLastPendingActionAreMerged_data();
    void duplicatesOfTheLastPendingActionAreMerged();
    void unhandledActionsAreDeletedOnce();
    void onlyConfigChangesRunWhileADragIsHandled();
    void stoppingAnIdleQueueIsQuick();
    void pendingActionsRunBeforeTheQueueStopsAndLaterOnesAreRefused();
    void closingWhileProducersPostNeitherHangsNorLeaks();
    void closingDeletesNothingOnTheWay();
    void pendingActionsOfATypeCanBeDroppedAndOneUnderWayIsSeen();
};

void TestUserActionQueue::actionsOfFourThreadsRunInEachThreadsOrder()
{
    QueueFixture f;
    const int producers = 4;
    const int perProducer = 300;
    Relay relay;
    QObject::connect(&relay, &Relay::UserActionEvent, f.queue.get(), &UserActionQueue::Add);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) {
                // Every seventh action asks for the GUI thread.
                const int tt = i % 7 == 3 ? UserActionThread::Gui : i % 2;
                relay.Push(new TaggedAction(p, i, tt));
            }
        });
    }
    for (auto &t : threads)
        t.join();
    QTRY_COMPARE_WITH_TIMEOUT(f.recorder.Count(), producers * perProducer, 20000);

    QVector<int> next(producers, 0);
    for (const Handled &h : f.recorder.Snapshot()) {
        QCOMPARE(h.seq, next[h.producer]);
        ++next[h.producer];
        const bool wantGui = h.seq % 7 == 3;
        QCOMPARE(h.onGuiThread, wantGui);
        if (!wantGui)
            QCOMPARE(h.threadName, QStringLiteral("UserActionQueueWorker"));
    }
}

void TestUserActionQueue::duplicatesOfTheLastPendingActionAreMerged_data()
{
    // Actions added while the worker is busy; "handled" lists which of them ran, by position.
    QTest::addColumn<MakeActions>("make");
    QTest::addColumn<QList<int>>("handled");

    using A = UserAction;
    const int wa = UserActionSource::WaveArea;
    const int zoomIn = UserActionType::ZoomIn;
    auto find = [](bool forward, const QString &text) {
        auto *a = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find, 1);
        a->SetMarker(true);
        a->SetForward(forward);
        a->SetText(text);
        return a;
    };
    auto load = [](const QString &path) {
        auto *a = new UserActionLoadFile(UserActionSource::Shell, UserActionType::LoadFile, 1);
        a->SetPath(path);
        return a;
    };

    QTest::newRow("two equal actions: the first only")
        << MakeActions([=] { return QList<A *>{new A(wa, zoomIn, 1), new A(wa, zoomIn, 1)}; })
        << QList<int>{0};
    QTest::newRow("equal but for the thread type")
        << MakeActions([=] { return QList<A *>{new A(wa, zoomIn, 1), new A(wa, zoomIn, 2)}; })
        << QList<int>{0};
    QTest::newRow("another action between: both zoom-ins")
        << MakeActions([=] {
               return QList<A *>{new A(wa, zoomIn, 1), new A(wa, UserActionType::ZoomOut, 1),
                                 new A(wa, zoomIn, 1)};
           })
        << QList<int>{0, 1, 2};
    QTest::newRow("same type from another source")
        << MakeActions([=] {
               return QList<A *>{new A(wa, zoomIn, 1), new A(UserActionSource::NameColumn, zoomIn, 1)};
           })
        << QList<int>{0, 1};
    QTest::newRow("load of two paths")
        << MakeActions([=] { return QList<A *>{load("/d/a.sdf"), load("/d/b.sdf")}; })
        << QList<int>{0, 1};
    QTest::newRow("load of one path twice")
        << MakeActions([=] { return QList<A *>{load("/d/a.sdf"), load("/d/a.sdf")}; })
        << QList<int>{0};
    QTest::newRow("find: equal flags, other text")
        << MakeActions([=] { return QList<A *>{find(true, "ab"), find(true, "cd")}; })
        << QList<int>{0};
    QTest::newRow("find: other flags")
        << MakeActions([=] { return QList<A *>{find(true, "ab"), find(false, "ab")}; })
        << QList<int>{0, 1};
    QTest::newRow("record class pending, base class added")
        << MakeActions([=] {
               return QList<A *>{find(true, "x"), new A(wa, UserActionType::Find, 2)};
           })
        << QList<int>{0};
    QTest::newRow("base class pending, record class added")
        << MakeActions([=] {
               return QList<A *>{new A(wa, UserActionType::Find, 2), find(true, "x")};
           })
        << QList<int>{0};
}

void TestUserActionQueue::duplicatesOfTheLastPendingActionAreMerged()
{
    QFETCH(MakeActions, make);
    QFETCH(QList<int>, handled);

    QueueFixture f;
    const QList<UserAction *> actions = make();
    // Every action exists before the first is added, so no two share an address.
    QHash<UserAction *, int> position;
    for (int i = 0; i < actions.size(); ++i)
        position.insert(actions[i], i);
    QList<int> seen;
    f.recorder.onHandle = [&](UserAction *a) {
        if (a != f.recorder.gatedAction)
            seen.append(position.value(a, -1));
    };
    f.BlockWorker();
    for (UserAction *a : actions)
        f.queue->Add(a);
    f.recorder.gate.release();
    f.queue.reset();
    QCOMPARE(seen, handled);
}

void TestUserActionQueue::unhandledActionsAreDeletedOnce()
{
    QueueFixture f;
    f.recorder.markHandled = false;
    for (int i = 0; i < 50; ++i)
        f.queue->Add(new TaggedAction(0, i, i % 3));
    UserActionHandler empty;
    UserActionQueue noHandlers(&empty);
    for (int i = 0; i < 50; ++i)
        noHandlers.Add(new TaggedAction(1, i, i % 3));
    QTRY_COMPARE_WITH_TIMEOUT(f.recorder.Count(), 50, Waits::ReplyMs);
    f.queue.reset();
    // init/cleanup check that every action is gone; ASan checks that none went twice.
}

void TestUserActionQueue::onlyConfigChangesRunWhileADragIsHandled()
{
    QueueFixture f;
    f.recorder.onHandle = [&](UserAction *a) {
        if (a->getType() != UserActionType::DragAndDrop)
            return;
        // What the panel does at the end of an external drag, while the drag is still handled.
        f.queue->Handle(new TaggedAction(7, 1, UserActionThread::Gui, UserActionSource::NameColumn,
                                         UserActionType::ConfigChanged));
        f.queue->Handle(new TaggedAction(7, 2, UserActionThread::Gui, UserActionSource::NameColumn,
                                         UserActionType::Repaint));
        f.queue->Handle(new TaggedAction(7, 3, UserActionThread::Gui, UserActionSource::NameColumn,
                                         UserActionType::ConfigChanged));
        f.queue->Handle(new TaggedAction(7, 4, UserActionThread::Gui, UserActionSource::NameColumn,
                                         UserActionType::Reorder));
    };
    f.queue->Add(new TaggedAction(7, 0, UserActionThread::Gui, UserActionSource::NameColumn,
                                  UserActionType::DragAndDrop));
    f.queue->Add(new TaggedAction(7, 5, UserActionThread::Worker, UserActionSource::NameColumn,
                                  UserActionType::Repaint));
    QTRY_COMPARE_WITH_TIMEOUT(f.recorder.Count(), 4, Waits::ReplyMs);
    QList<int> order;
    for (const Handled &h : f.recorder.Snapshot())
        order.append(h.seq);
    // Inner actions are recorded before the drag's own record ends.
    QCOMPARE(order, (QList<int>{1, 3, 0, 5}));
}

void TestUserActionQueue::stoppingAnIdleQueueIsQuick()
{
    UserActionHandler root;
    QElapsedTimer timer;
    auto queue = std::make_unique<UserActionQueue>(&root);
    timer.start();
    queue.reset();
    QVERIFY2(timer.elapsed() < qint64(UserActionQueue::ThreadQuitWaitMs) / 2,
             qPrintable(QString::number(timer.elapsed())));
    // Stopping twice, then destroying, neither waits nor leaks.
    UserActionQueue again(&root);
    again.StopThread();
    again.StopThread();
}

void TestUserActionQueue::pendingActionsRunBeforeTheQueueStopsAndLaterOnesAreRefused()
{
    auto f = std::make_unique<QueueFixture>();
    f->BlockWorker();
    for (int i = 0; i < 3; ++i)
        f->queue->Add(new TaggedAction(0, i, i == 1 ? UserActionThread::Gui : UserActionThread::Worker));
    UserActionQueue *queue = f->queue.get();
    bool refusedWhileShuttingDown = false;
    // Runs inside the destructor's wait for the pending actions.
    QTimer::singleShot(0, [&] {
        refusedWhileShuttingDown = queue->IsShuttingDown();
        queue->Add(new TaggedAction(0, 99, UserActionThread::Worker));
        f->recorder.gate.release();
    });
    f->queue.reset();
    QVERIFY(refusedWhileShuttingDown);
    QList<int> seqs;
    for (const Handled &h : f->recorder.Snapshot())
        seqs.append(h.seq);
    QCOMPARE(seqs, (QList<int>{-1, 0, 1, 2}));
}

void TestUserActionQueue::closingWhileProducersPostNeitherHangsNorLeaks()
{
    auto f = std::make_unique<QueueFixture>();
    const int producers = 4;
    Relay relay;
    QObject::connect(&relay, &Relay::UserActionEvent, f->queue.get(), &UserActionQueue::Add);
    f->BlockWorker();
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            // Post until the window is closed, keeping the backlog bounded.
            for (int i = 0; !stop.load(); ++i) {
                while (g_live.load() > 1000 && !stop.load())
                    std::this_thread::yield();
                relay.Push(new TaggedAction(p, i, i % 3));
            }
        });
    }
    // Let some of the producers' actions become pending behind the blocked one.
    QTRY_VERIFY_WITH_TIMEOUT(relay.handedOn > 200, Waits::ReplyMs);
    // While the window closes: the producers end and the worker goes on.
    QTimer::singleShot(0, [&] {
        stop.store(true);
        for (auto &t : threads)
            t.join();
        f->recorder.gate.release();
    });
    QElapsedTimer timer;
    timer.start();
    f->queue.reset();
    QVERIFY(stop.load());
    QVERIFY(timer.elapsed() < 20000);
    // What was pending when the window began to close was handled.
    QVERIFY(f->recorder.Count() > 200);
}

// A queue that goes while an event is handled (its window deleted from a menu's action, or from the
// destructor of a page that goes) runs its pending actions out, a GUI-thread one among them, and
// deletes nothing meanwhile: an object whose deferred deletion was posted before is deleted by the
// event loop afterwards, not in the middle of it. (Were it the window that owns the queue, going
// already, it would be deleted twice.)
void TestUserActionQueue::closingDeletesNothingOnTheWay()
{
    auto f = std::make_unique<QueueFixture>();
    const DeferredDeletion::Outcome deleted = DeferredDeletion::AroundWork([&] {
        f->queue->Add(new TaggedAction(0, 0, UserActionThread::Gui));
        f->queue.reset();
    });
    QVERIFY(!f->queue);
    QVERIFY2(!deleted.during, "a deferred delete was delivered while the queue stopped");
    QVERIFY(deleted.after);
    QCOMPARE(f->recorder.Count(), 1);
    QVERIFY(f->recorder.Snapshot().first().onGuiThread);
}

// A viewer whose database is about to be rewritten drops the loads still waiting, and waits for
// one that the worker already took.
void TestUserActionQueue::pendingActionsOfATypeCanBeDroppedAndOneUnderWayIsSeen()
{
    auto f = std::make_unique<QueueFixture>();
    f->BlockWorker();
    QVERIFY(f->queue->IsHandling(UserActionType::Reload));
    QVERIFY(!f->queue->IsHandling(UserActionType::LoadFile));
    f->queue->Add(new TaggedAction(0, 0, UserActionThread::Worker, UserActionSource::Shell, UserActionType::LoadFile));
    f->queue->Add(new TaggedAction(0, 1, UserActionThread::Worker));
    f->queue->Add(new TaggedAction(0, 2, UserActionThread::Worker, UserActionSource::Shell, UserActionType::LoadFile));
    QCOMPARE(f->queue->RemovePending(UserActionType::LoadFile), 2);
    QCOMPARE(f->queue->RemovePending(UserActionType::LoadFile), 0);
    f->recorder.gate.release();
    QTRY_COMPARE(f->recorder.Count(), 2);
    QTRY_VERIFY(!f->queue->IsHandling(UserActionType::Reload));
    QList<int> seqs;
    for (const Handled &h : f->recorder.Snapshot())
        seqs.append(h.seq);
    QCOMPARE(seqs, (QList<int>{-1, 1}));
}

QTEST_GUILESS_MAIN(TestUserActionQueue)
#include "tst_UserActionQueue.moc"
