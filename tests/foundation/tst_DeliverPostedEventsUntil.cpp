// A wait on the application's thread for work another thread hands to it: the calls that thread
// posts are delivered while it waits, and nothing an event loop would bring besides (a timer that
// is due, input the window system reports), which come once the wait is over, none lost.

#include "foundation/app/DeliverPostedEventsUntil.h"

#include "support/Waits.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <thread>

namespace {

// Counts the key presses a widget is given.
class KeyCount : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

} // namespace

class TestDeliverPostedEventsUntil : public QObject
{
    Q_OBJECT

private slots:
    void onlyThePostedCallsComeWhileItWaits();
};

void TestDeliverPostedEventsUntil::onlyThePostedCallsComeWhileItWaits()
{
    QWidget widget;
    widget.resize(100, 60);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.activateWindow();
    widget.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == &widget, Waits::ReplyMs);
    KeyCount keys;
    widget.installEventFilter(&keys);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });

    // Due before the wait starts: a timer and a key pressed.
    timer.start();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        widget.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));

    // Another thread hands calls to this one, each once the one before was handled.
    constexpr int kCalls = 20;
    QObject receiver;
    std::atomic<int> handled{0};
    std::atomic<bool> gaveUp{false};
    QVector<QPair<int, int>> seenByCalls; // ticks and key presses as each call found them
    std::thread worker([&] {
        for (int call = 0; call < kCalls && !gaveUp; ++call) {
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    seenByCalls.append(qMakePair(ticks, keys.presses));
                    ++handled;
                },
                Qt::QueuedConnection);
            QElapsedTimer waited;
            waited.start();
            while (handled.load() <= call && !gaveUp) {
                if (waited.elapsed() > Waits::ReplyMs)
                    gaveUp = true;
                QThread::yieldCurrentThread();
            }
        }
    });
    DeliverPostedEventsUntil([&] { return handled.load() == kCalls || gaveUp.load(); });
    worker.join();

    QVERIFY2(!gaveUp, "the posted calls were not delivered during the wait");
    QCOMPARE(handled.load(), kCalls);
    QCOMPARE(seenByCalls, (QVector<QPair<int, int>>(kCalls, qMakePair(0, 0))));
    QCOMPARE(ticks, 0);
    QCOMPARE(keys.presses, 0);

    // The event loop brings them afterwards, the key press once.
    QTRY_VERIFY_WITH_TIMEOUT(ticks > 0 && keys.presses == 1, Waits::ReplyMs);
    timer.stop();
    QCoreApplication::processEvents();
    QCOMPARE(keys.presses, 1);
}

QTEST_MAIN(TestDeliverPostedEventsUntil)
#include "tst_DeliverPostedEventsUntil.moc"
