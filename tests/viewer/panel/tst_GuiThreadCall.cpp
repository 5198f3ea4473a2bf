#include "viewer/panel/GuiThreadCall.h"

#include "support/ThreadRun.h"

#include <QtTest>

class TestGuiThreadCall : public QObject
{
    Q_OBJECT

private slots:
    void runsOnTheGuiThreadAndWaits();
};

void TestGuiThreadCall::runsOnTheGuiThreadAndWaits()
{
    QThread *gui = QThread::currentThread();
    // On the GUI thread: at once.
    QThread *ranOn = nullptr;
    GuiThreadCall::Run([&] { ranOn = QThread::currentThread(); });
    QCOMPARE(ranOn, gui);

    // From a worker, both ways of waiting: the function has run on the GUI thread when Run returns,
    // and with ProcessingEvents the worker's own queued events are served meanwhile.
    for (GuiThreadCall::Wait wait : {GuiThreadCall::Wait::ProcessingEvents, GuiThreadCall::Wait::Sleeping}) {
        ranOn = nullptr;
        bool afterReturn = false;
        bool workerEventServed = false;
        QVERIFY(ThreadRun::Run(
            [&] {
                QObject receiver;
                QMetaObject::invokeMethod(&receiver, [&] { workerEventServed = true; }, Qt::QueuedConnection);
                GuiThreadCall::Run([&] { ranOn = QThread::currentThread(); }, wait);
                afterReturn = ranOn == gui;
                if (wait == GuiThreadCall::Wait::Sleeping)
                    QCoreApplication::processEvents();
            },
            true));
        QVERIFY(afterReturn);
        QVERIFY(workerEventServed);
    }
}

QTEST_MAIN(TestGuiThreadCall)
#include "tst_GuiThreadCall.moc"
