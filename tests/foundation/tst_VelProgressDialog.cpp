/*
 * Checks when the progress dialog appears and how its range, cancel button and width behave.
 * Setting a value on a hidden dialog arms a delayed showing that needs the event loop, and hiding
 * the dialog before then calls it off. A dialog already on screen just takes the value. The tests
 * reach the inner widgets by object name, so renaming those breaks them.
 */
#include "foundation/widgets/VelProgressDialog.h"
#include "support/Waits.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_VelProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        // Set before the dialog is built, because the title is expected to be the application
        // name.
        QCoreApplication::setApplicationName(QStringLiteral("ProgressTest"));
        VelProgressDialog dlg;
        QCOMPARE(dlg.minimumDuration(), 4000);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("ProgressTest"));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dlg.minimumWidth(), 400);
    }

    void showsOnlyWhenTheJobOutlivesItsDelay_data()
    {
        QTest::addColumn<bool>("jobEndsFirst");
        QTest::newRow("job still running") << false;
        QTest::newRow("job ended and hid the dialog") << true;
    }

    void showsOnlyWhenTheJobOutlivesItsDelay()
    {
        QFETCH(bool, jobEndsFirst);
        VelProgressDialog dlg;
        dlg.setMinimumDuration(0);
        dlg.setValue(5);
        // Even with a delay of 0 the dialog does not show inside setValue, only once events are
        // processed.
        QVERIFY(!dlg.isVisible());
        if (jobEndsFirst)
            dlg.hide();
        // Armed after the dialog under test: once it has shown, the first timer has fired too.
        VelProgressDialog witness;
        witness.setMinimumDuration(0);
        witness.setValue(1);
        QTRY_VERIFY_WITH_TIMEOUT(witness.isVisible(), Waits::ReplyMs);
        // Hiding a dialog that was not yet visible must still cancel its pending showing;
        // otherwise the ended job's dialog would be up by now.
        QCOMPARE(dlg.isVisible(), !jobEndsFirst);
        QCOMPARE(dlg.value(), 5);
    }

    void aVisibleDialogNeedsNoTimer()
    {
        VelProgressDialog dlg;
        dlg.setMinimumDuration(0);
        dlg.show();
        dlg.setValue(3);
        // Looks at direct children only, so timers owned by inner widgets do not count.
        QVERIFY(dlg.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        QCOMPARE(dlg.value(), 3);
    }

    void busyUsesQtsIndicator()
    {
        VelProgressDialog dlg(QStringLiteral("Importing"), QStringLiteral("Stop"), 10, 20);
        QCOMPARE(dlg.labelText(), QStringLiteral("Importing"));
        QCOMPARE(dlg.findChild<QPushButton *>("cancel_pushButton")->text(), QStringLiteral("Stop"));
        QCOMPARE(dlg.minimum(), 10);
        QCOMPARE(dlg.maximum(), 20);
        // A range of 0 to 0 is how QProgressBar is told to show its busy indicator.
        dlg.setBusy(true);
        QCOMPARE(dlg.minimum(), 0);
        QCOMPARE(dlg.maximum(), 0);
        dlg.setBusy(false);
        // Leaving the busy state sets 0 to 100; the 10 to 20 given at construction does not come
        // back.
        QCOMPARE(dlg.minimum(), 0);
        QCOMPARE(dlg.maximum(), 100);
    }

    void cancelIsEmittedOnce()
    {
        VelProgressDialog dlg;
        dlg.show();
        QSignalSpy spy(&dlg, &VelProgressDialog::canceled);
        auto *button = dlg.findChild<QPushButton *>("cancel_pushButton");
        QTest::mouseClick(button, Qt::LeftButton);
        // The first click disables the button, so this one emits nothing and the count stays at 1.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!button->isEnabled());
    }

    void widthFollowsTheLabel()
    {
        VelProgressDialog dlg;
        dlg.setLabelText(QStringLiteral("short"));
        dlg.show();
        QCOMPARE(dlg.width(), 400);
        dlg.hide();
        // The text is changed while hidden, so the next showing must widen the dialog past its 400
        // minimum to fit the label.
        dlg.setLabelText(QString(200, QLatin1Char('W')));
        dlg.show();
        QVERIFY2(dlg.width() > 400, qPrintable(QString::number(dlg.width())));
        QVERIFY(dlg.width() >= dlg.findChild<QLabel *>("label")->sizeHint().width());
    }
};

QTEST_MAIN(tst_VelProgressDialog)
#include "tst_VelProgressDialog.moc"
