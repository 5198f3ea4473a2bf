/*
 * Checks that the names button can be switched on from a thread other than the GUI's, and that a
 * press on it leaves the strip as one action. Both tests show a WaveTimeScale, switch the button
 * through EnableNamesButton and look at the label reached through GetButtons().
 */
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/timescale/WaveTimeScale.h"
#include "viewer/views/timescale/WaveTimeScaleButtons.h"
#include "viewer/views/timescale/WaveTimeScaleRuler.h"
#include "support/Waits.h"

#include <QLabel>
#include <QThread>
#include <QtTest>

// The time-scale strip's names button: shown from a worker thread, a click asks for the toggle.
class tst_WaveTimeScale : public QObject
{
    Q_OBJECT
private slots:
    void namesButtonFromAWorker();
    void clickOnNamesButton();
};

void tst_WaveTimeScale::namesButtonFromAWorker()
{
    WaveTimeScale scale;
    scale.show();
    QLabel *button = scale.GetButtons()->NamesButton();
    QVERIFY(button->isHidden());
    QVERIFY(!button->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(button->toolTip(), QStringLiteral("Toggle between long and short signal names"));
    // A worker waits while the GUI thread serves the request.
    std::atomic<bool> returned{false};
    QScopedPointer<QThread> worker(QThread::create([&] {
        scale.EnableNamesButton(true);
        returned = true;
    }));
    worker->start();
    // The polling keeps handling GUI events, so a request handed to this thread can be served;
    // joining the worker first would hold those events up.
    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), Waits::ReplyMs);
    QVERIFY(worker->wait(5000));
    QVERIFY(!button->isHidden());
    scale.EnableNamesButton(false); // on the GUI thread: at once
    QVERIFY(button->isHidden());
}

void tst_WaveTimeScale::clickOnNamesButton()
{
    WaveTimeScale scale;
    scale.GetButtons()->resize(200, 20);
    scale.show();
    scale.EnableNamesButton(true);
    QList<UserAction *> actions;
    connect(&scale, &WaveTimeScale::UserActionEvent, [&](UserAction *a) { actions << a; });
    QLabel *button = scale.GetButtons()->NamesButton();
    QTest::mousePress(scale.GetButtons(), Qt::LeftButton, Qt::NoModifier, button->geometry().center());
    // x = 190 in the 200 px strip lies beside the button, so the count below must stay at 1.
    QTest::mousePress(scale.GetButtons(), Qt::LeftButton, Qt::NoModifier, QPoint(190, 10));
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0]->getSource(), 0x40000000);
    QCOMPARE(actions[0]->getType(), 138);
    QCOMPARE(actions[0]->getThreadType(), 2);
    // The slot only collects pointers, so the emitted actions are deleted here.
    qDeleteAll(actions);
}

QTEST_MAIN(tst_WaveTimeScale)
#include "tst_WaveTimeScale.moc"
