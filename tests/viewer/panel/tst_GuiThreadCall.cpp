#include "viewer/panel/dialogs/GuiThreadCall.h"

#include "support/ThreadRun.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>

class TestGuiThreadCall : public QObject
{
    Q_OBJECT

private slots:
    void runsOnTheGuiThreadAndWaits();
    void servesTheCallersEventsMeanwhile();
};

void TestGuiThreadCall::runsOnTheGuiThreadAndWaits()
{
    QThread *gui = QThread::currentThread();
    // On the GUI thread: at once.
    QThread *ranOn = nullptr;
    GuiThreadCall::Run([&] { ranOn = QThread::currentThread(); });
    QCOMPARE(ranOn, gui);

    // From a worker, both ways of waiting: the function has run on the GUI thread when Run returns.
    for (GuiThreadCall::Wait wait : {GuiThreadCall::Wait::ProcessingEvents, GuiThreadCall::Wait::Sleeping}) {
        ranOn = nullptr;
        bool afterReturn = false;
        QVERIFY(ThreadRun::Run(
            [&] {
                GuiThreadCall::Run([&] { ranOn = QThread::currentThread(); }, wait);
                afterReturn = ranOn == gui;
            },
            true));
        QVERIFY(afterReturn);
    }
}

void TestGuiThreadCall::servesTheCallersEventsMeanwhile()
{
    // The GUI side finishes only once the caller has served an event queued to it: a caller that
    // did not process its events while waiting would never return.
    std::atomic<bool> served{false};
    bool finished = false;
    QVERIFY(ThreadRun::Run(
        [&] {
            QObject receiver;
            QMetaObject::invokeMethod(&receiver, [&] { served.store(true); }, Qt::QueuedConnection);
            GuiThreadCall::Run([&] {
                QElapsedTimer t;
                t.start();
                while (!served.load() && t.elapsed() < ThreadRun::GuardMs)
                    QThread::usleep(10);
            });
            finished = served.load();
        },
        true));
    QVERIFY(finished);
}

QTEST_MAIN(TestGuiThreadCall)
#include "tst_GuiThreadCall.moc"
