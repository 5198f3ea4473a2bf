#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/locking/WaitCursor.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// LockFeature on a thread of its own, which keeps an event loop so that the test can see it spin.
class LockAttempt
{
public:
    LockAttempt(UiLocker *locker, UiFeatures feature)
    {
        m_thread.reset(QThread::create([this, locker, feature] {
            locker->LockFeature(feature);
            locked.store(true);
        }));
        m_probe.moveToThread(m_thread.get());
        m_thread->start();
    }
    ~LockAttempt() { m_thread->wait(); }

    // True when the attempt ran one of its thread's events while it still had no lock: proof that
    // it is waiting inside LockFeature.
    bool WaitingWithoutLock()
    {
        std::atomic<int> seen{-1};
        QMetaObject::invokeMethod(&m_probe, [this, &seen] { seen.store(locked.load() ? 1 : 0); },
                                  Qt::QueuedConnection);
        if (!QTest::qWaitFor([&] { return seen.load() >= 0; }, Waits::ReplyMs))
            return false;
        return seen.load() == 0;
    }
    bool WaitLocked() { return QTest::qWaitFor([this] { return locked.load(); }, Waits::ReplyMs); }

    std::atomic<bool> locked{false};

private:
    QObject m_probe;
    std::unique_ptr<QThread> m_thread;
};

// Runs fn on a thread of its own while this thread serves its events.
void OnOtherThread(const std::function<void()> &fn)
{
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> t(QThread::create([&] {
        fn();
        done.store(true);
    }));
    t->start();
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, Waits::ReplyMs));
    t->wait();
}

} // namespace

class TestUiLocker : public QObject
{
    Q_OBJECT

private slots:
    void lockingAFeatureDisablesExactlyItsWidgets();
    void aSecondFeatureWaitsUntilTheFirstIsUnlocked();
    void unlockFromAnotherThreadFreesTheLock();
    void unlockOfAFeatureNotLockedKeepsTheHeldLock();
    void nestedWaitCursorRestoresOnceAtTheOutermostEnd();
    void waitCursorFromAWorkerThreadChangesOnTheGuiThread();
};

void TestUiLocker::lockingAFeatureDisablesExactlyItsWidgets()
{
    UiLocker locker;
    QPushButton open, edit, close;
    QAction editAction(nullptr);
    locker.RegisterFeatureWidget(UiFeature::OpenDatabase, &open);
    locker.RegisterFeatureWidget(UiFeature::EditSignals, &edit);
    locker.RegisterFeatureWidget(UiFeature::EditSignals, &editAction);
    locker.RegisterFeatureWidget(UiFeature::CloseDatabase, &close);
    {
        // A widget gone before the locker is skipped.
        QPushButton gone;
        locker.RegisterFeatureWidget(UiFeature::EditSignals, &gone);
    }

    locker.LockFeature(UiFeature::EditSignals);
    QVERIFY(open.isEnabled());
    QVERIFY(!edit.isEnabled());
    QVERIFY(!editAction.isEnabled());
    QVERIFY(close.isEnabled());
    QCOMPARE(locker.LockedFeatures(), QVector<int>{UiFeature::EditSignals});

    locker.UnlockFeature(UiFeature::EditSignals);
    QVERIFY(edit.isEnabled());
    QVERIFY(editAction.isEnabled());
    QVERIFY(locker.LockedFeatures().isEmpty());

    // From a worker thread the widgets change on the GUI thread all the same.
    OnOtherThread([&] { locker.SetFeatureLock(UiFeature::OpenDatabase, true); });
    QVERIFY(!open.isEnabled());
    QVERIFY(edit.isEnabled());
    OnOtherThread([&] { locker.SetFeatureLock(UiFeature::OpenDatabase, false); });
    QVERIFY(open.isEnabled());
}

void TestUiLocker::aSecondFeatureWaitsUntilTheFirstIsUnlocked()
{
    UiLocker locker;
    QPushButton reload;
    locker.RegisterFeatureWidget(UiFeature::EditSignals, &reload);

    locker.LockFeature(UiFeature::OpenDatabase);
    LockAttempt second(&locker, UiFeature::EditSignals);
    QVERIFY(second.WaitingWithoutLock());
    QVERIFY(second.WaitingWithoutLock());
    QVERIFY(reload.isEnabled());

    locker.UnlockFeature(UiFeature::OpenDatabase);
    QVERIFY(second.WaitLocked());
    QVERIFY(!reload.isEnabled());
    QCOMPARE(locker.LockedFeatures(), QVector<int>{UiFeature::EditSignals});
    locker.UnlockFeature(UiFeature::EditSignals);
}

void TestUiLocker::unlockFromAnotherThreadFreesTheLock()
{
    UiLocker locker;
    // Locked on one worker thread, unlocked on another (the refresh thread ends what the action
    // worker began).
    OnOtherThread([&] { locker.LockFeature(UiFeature::OpenDatabase); });
    OnOtherThread([&] { locker.UnlockFeature(UiFeature::OpenDatabase); });
    LockAttempt next(&locker, UiFeature::CloseDatabase);
    QVERIFY(next.WaitLocked());
    locker.UnlockFeature(UiFeature::CloseDatabase);
    QVERIFY(locker.LockedFeatures().isEmpty());
}

void TestUiLocker::unlockOfAFeatureNotLockedKeepsTheHeldLock()
{
    UiLocker locker;
    QPushButton reload;
    locker.RegisterFeatureWidget(UiFeature::EditSignals, &reload);
    reload.setEnabled(false);

    locker.LockFeature(UiFeature::OpenDatabase);
    locker.UnlockFeature(UiFeature::EditSignals);
    QVERIFY(reload.isEnabled());
    QCOMPARE(locker.LockedFeatures(), QVector<int>{UiFeature::OpenDatabase});

    // The lock of feature 0 still holds: another feature waits for it.
    LockAttempt other(&locker, UiFeature::CloseDatabase);
    QVERIFY(other.WaitingWithoutLock());
    locker.UnlockFeature(UiFeature::OpenDatabase);
    QVERIFY(other.WaitLocked());
    locker.UnlockFeature(UiFeature::CloseDatabase);
}

void TestUiLocker::nestedWaitCursorRestoresOnceAtTheOutermostEnd()
{
    WaitCursor *cursor = WaitCursor::Instance();
    QCOMPARE(cursor->RequestCount(), 0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    cursor->Request();
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor->Request();
    cursor->Release();
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    cursor->Release();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(cursor->RequestCount(), 0);

    // A release with nothing requested restores one cursor more (someone else's) and keeps 0.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    cursor->Release();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(cursor->RequestCount(), 0);
}

void TestUiLocker::waitCursorFromAWorkerThreadChangesOnTheGuiThread()
{
    WaitCursor *cursor = WaitCursor::Instance();
    OnOtherThread([&] { cursor->Request(); });
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::overrideCursor() != nullptr, Waits::ReplyMs);
    OnOtherThread([&] { cursor->Release(); });
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::overrideCursor() == nullptr, Waits::ReplyMs);
}

QTEST_MAIN(TestUiLocker)
#include "tst_UiLocker.moc"
