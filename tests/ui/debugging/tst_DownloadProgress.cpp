// The 64-bit progress bar and the download progress dialog the capture engine's download feeds
// from its worker thread.

#include "ui/debugging/capture/QProgressBar64.h"
#include "ui/debugging/download/DataDownloadProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

// Checks a progress bar that takes 64-bit counts although Qt's bar holds only int, and a dialog
// that turns a done count and a total into a percentage. The bar divides value and maximum by one
// power of ten until the maximum fits, and keeps the full counts for its own getters. The dialog
// tests call Update after SetDone and SetTotal to have the new share drawn, while a status may
// also arrive from another thread and shows once the event loop runs. Child widgets are looked up
// by object name, so those names must stay.
class DownloadProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void theBarShowsSixtyFourBitCountsScaled_data()
    {
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("shownMaximum");
        QTest::addColumn<int>("shownValue");
        QTest::newRow("exactly 10^9") << qint64(1000000000) << qint64(7) << 1000000000 << 7;
        // Past 10^9 the divisor becomes 10, so 1000000001 shows as 100000000 with the remainder
        // dropped.
        QTest::newRow("one past 10^9") << qint64(1000000001) << qint64(0) << 100000000 << 0;
        QTest::newRow("half of 5*10^9") << qint64(5000000000) << qint64(2500000000) << 500000000 << 250000000;
        // 2^62 is about 4.6*10^18; a divisor of 10^9 would still leave 4.6*10^9, so it takes 10^10
        // and 461168601 remains.
        QTest::newRow("2^62") << (qint64(1) << 62) << (qint64(1) << 61) << 461168601 << 230584300;
        QTest::newRow("zero maximum") << qint64(0) << qint64(0) << 0 << 0;
    }
    void theBarShowsSixtyFourBitCountsScaled()
    {
        QFETCH(qint64, maximum);
        QFETCH(qint64, value);
        QFETCH(int, shownMaximum);
        QFETCH(int, shownValue);
        QProgressBar64 bar;
        bar.SetMaximum(maximum);
        bar.SetValue(value);
        QCOMPARE(bar.maximum(), shownMaximum);
        QCOMPARE(bar.value(), shownValue);
        QCOMPARE(bar.Maximum(), maximum);
        QCOMPARE(bar.Value(), value);
    }

    void aLaterMaximumRescalesTheValue()
    {
        QProgressBar64 bar;
        // The value comes before its maximum, so the bar has to keep it whole and scale it again:
        // 2500000000 / 10 is 250000000.
        bar.SetValue(2500000000);
        bar.SetMaximum(5000000000);
        QCOMPARE(bar.value(), 250000000);
        bar.SetRange(0, 100);
        QCOMPARE(bar.Divisor(), qint64(1));
        bar.SetValue(40);
        QCOMPARE(bar.value(), 40);
        bar.SetMaximum(-5);
        QCOMPARE(bar.Divisor(), qint64(1));
    }

    void theDialogShowsThePercentOfTheSamplesDone()
    {
        DataDownloadProgressDialog dialog;
        dialog.SetCaptureUnit(1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Processing Capture Unit 1 Data"));
        auto *bar = dialog.findChild<QProgressBar *>("progressBar");
        auto *status = dialog.findChild<QLabel *>("status_label");
        QCOMPARE(status->text(), QStringLiteral("Downloading and encoding data..."));
        dialog.SetDone(10);
        dialog.Update();
        QCOMPARE(bar->value(), 0); // no total yet: the bar stays
        dialog.SetTotal(3);
        dialog.SetDone(1);
        dialog.Update();
        QCOMPARE(bar->value(), 33);
        dialog.SetDone(3);
        dialog.Update();
        QCOMPARE(bar->value(), 100);
        // 2^61 times 100 is about 2.3*10^20, more than 64 bits hold, so multiplying first in
        // quint64 would give a wrong percentage here.
        dialog.SetTotal(quint64(1) << 62);
        dialog.SetDone(quint64(1) << 61);
        dialog.Update();
        QCOMPARE(bar->value(), 50);
        // The dialog shows itself a moment after it is made.
        QTRY_VERIFY(dialog.isVisible());
        // Half a bar drawn: a quarter of the way in the chunk's colour, three quarters in the groove's.
        const QImage shot = dialog.grab().toImage();
        if (qEnvironmentVariableIsSet("VEL_GRAB_DIR"))
            shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/download-progress.png");
        const QRect groove(bar->mapTo(&dialog, QPoint(0, 0)), bar->size());
        const int y = groove.center().y();
        QVERIFY(shot.pixel(groove.left() + groove.width() / 4, y) != shot.pixel(groove.left() + groove.width() * 3 / 4, y));
    }

    // The download worker reports from its own thread; the widgets change on the GUI thread.
    void aStatusFromTheWorkerTurnsTheBarBusy()
    {
        DataDownloadProgressDialog dialog;
        auto *bar = dialog.findChild<QProgressBar *>("progressBar");
        auto *status = dialog.findChild<QLabel *>("status_label");
        std::thread worker([&dialog] {
            dialog.SetDone(5);
            dialog.SetStatus(DownloadProgressView::Complete);
        });
        // The join ends the thread's use of the captured dialog; the label is then waited for,
        // because the GUI thread changes it in its event loop.
        worker.join();
        QTRY_COMPARE(status->text(), QStringLiteral("Post-processing..."));
        // With minimum and maximum both 0 Qt draws its busy indicator instead of a share.
        QCOMPARE(bar->maximum(), 0);
        dialog.SetStatus(2);
        QTRY_COMPARE(status->text(), QStringLiteral("Aborting..."));
        QCOMPARE(bar->maximum(), 0);
        dialog.SetStatus(7);
        QTRY_COMPARE(status->text(), QString());
    }

    void abortDisablesTheButtonSignalsOnceAndCloses()
    {
        DataDownloadProgressDialog dialog;
        dialog.show();
        QSignalSpy aborts(&dialog, &DataDownloadProgressDialog::AbortDownload);
        auto *abort = dialog.findChild<QPushButton *>("abort_pushButton");
        abort->click();
        // A click on a disabled button does nothing, so the count stays at 1 only if the first
        // click disabled it.
        abort->click();
        QCOMPARE(aborts.count(), 1);
        QVERIFY(!abort->isEnabled());
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(DownloadProgressTest)
#include "tst_DownloadProgress.moc"
