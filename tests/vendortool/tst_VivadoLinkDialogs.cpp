/*
 * Drives the two link dialogs directly, with no link behind them: the tests click their buttons or
 * call VivadoConnected as the link would. The resuming wait is opened from the not-responding
 * dialog, so tests of the pair nest one modal handler inside another. The outcome is then read
 * from IsLinkAborted and from whether the dialogs are still visible. The last test checks single
 * pixels of the drawn images and can save pictures.
 */
#include "support/ModalDialogs.h"
#include "vendortool/dialogs/VivadoNotRespondingDialog.h"
#include "vendortool/dialogs/VivadoResumingLinkDialog.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The two link dialogs: left only through their buttons or the link coming back, with our own
// images drawn where the forms name them.
class TestVivadoLinkDialogs : public QObject
{
    Q_OBJECT

private slots:
    void formsAndFlags();
    void escapeDoesNothing();
    void abortLink();
    void abortInTheResumingWait();
    void linkBackClosesBoth();
    void linkStillDownChangesNothing();
    void grabs();
};

void TestVivadoLinkDialogs::formsAndFlags()
{
    VivadoNotRespondingDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vivado not Responding"));
    // The complete set of flags is compared, so an added window button would fail here as well as
    // a missing flag.
    QCOMPARE(int(dialog.windowFlags()), 0x02001001);
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(dialog.findChild<QLabel *>("title_label")->text(), QStringLiteral("Vivado is not responding."));
    QCOMPARE(dialog.findChild<QGroupBox *>("info_groupBox")->title(), QStringLiteral("Detailed Information"));
    QCOMPARE(dialog.findChild<QGroupBox *>("groupBox")->title(), QStringLiteral("Actions"));
    QCOMPARE(dialog.findChild<QPushButton *>("linkAborted_pushButton")->text(), QStringLiteral("Abort Link"));
    QCOMPARE(dialog.findChild<QPushButton *>("tryToResume_pushButton")->text(), QStringLiteral("Try to Resume"));
    QVERIFY(!dialog.findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!dialog.IsLinkAborted());

    VivadoResumingLinkDialog waiting;
    QCOMPARE(waiting.windowTitle(), QStringLiteral("Trying to Resume Link..."));
    QCOMPARE(int(waiting.windowFlags()), 0x02001001);
    QVERIFY(waiting.Movie()->isValid());
    QVERIFY(waiting.Movie()->frameCount() > 1);
    // The animation runs from construction on, before the dialog is shown.
    QCOMPARE(waiting.Movie()->state(), QMovie::Running);
    QCOMPARE(waiting.findChild<QLabel *>("movie_label")->movie(), waiting.Movie());
}

void TestVivadoLinkDialogs::escapeDoesNothing()
{
    VivadoNotRespondingDialog dialog;
    VivadoResumingLinkDialog waiting;
    // The casts give both dialogs one common type, which the initializer list needs.
    for (QDialog *d : {static_cast<QDialog *>(&dialog), static_cast<QDialog *>(&waiting)}) {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::keyClick(d, Qt::Key_Escape);
        // Return would normally press a dialog's default button, so it is tried as well as Escape.
        QTest::keyClick(d, Qt::Key_Return);
        QVERIFY(d->isVisible());
        // The result is 0 for a rejected dialog too, so the check that it is still visible is what
        // proves that Escape had no effect.
        QCOMPARE(d->result(), 0);
    }
}

void TestVivadoLinkDialogs::abortLink()
{
    VivadoNotRespondingDialog dialog;
    // Registered first, because exec does not return until the dialog is closed.
    ModalDialogs::WhenModal([](QWidget *d) { d->findChild<QPushButton *>("linkAborted_pushButton")->click(); });
    dialog.exec();
    QVERIFY(dialog.IsLinkAborted());
}

void TestVivadoLinkDialogs::abortInTheResumingWait()
{
    VivadoNotRespondingDialog dialog;
    ModalDialogs::WhenModal([&dialog](QWidget *) {
        // The inner handler must be in place before the click, which stays in the wait until that
        // is closed.
        ModalDialogs::WhenModal(
            [](QWidget *waiting) { waiting->findChild<QPushButton *>("abort_pushButton")->click(); },
            &dialog);
        dialog.findChild<QPushButton *>("tryToResume_pushButton")->click();
    });
    dialog.exec();
    // Aborting in the wait counts as aborting in the dialog that opened it: both close, and the
    // pointer to the wait is null afterwards.
    QVERIFY(dialog.IsLinkAborted());
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.ResumingDialog());
}

void TestVivadoLinkDialogs::linkBackClosesBoth()
{
    VivadoNotRespondingDialog dialog;
    bool waitingShown = false;
    ModalDialogs::WhenModal([&](QWidget *) {
        ModalDialogs::WhenModal(
            [&](QWidget *waiting) {
                // Noted here because the wait is closed by the time exec returns.
                waitingShown = waiting->isVisible();
                // Just the outer dialog is told; it has to close the wait as well, or exec would
                // not return.
                dialog.VivadoConnected(true);
            },
            &dialog);
        dialog.findChild<QPushButton *>("tryToResume_pushButton")->click();
    });
    dialog.exec();
    QVERIFY(waitingShown);
    QVERIFY(!dialog.IsLinkAborted());
    QVERIFY(!dialog.isVisible());
}

void TestVivadoLinkDialogs::linkStillDownChangesNothing()
{
    VivadoNotRespondingDialog dialog;
    // Shown without exec, so the test goes on and can call VivadoConnected itself.
    dialog.show();
    dialog.VivadoConnected(false);
    QVERIFY(dialog.isVisible());
    dialog.VivadoConnected(true);
    QVERIFY(!dialog.isVisible());
}

void TestVivadoLinkDialogs::grabs()
{
    // Pictures for review; the pixels checked are the icon's red disc and white mark, and a
    // frame of the wait animation with its bright dot.
    const QString folder = qEnvironmentVariable("VEL_GRAB_DIR");
    VivadoNotRespondingDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    // The whole wrapped text shows, both lists included.
    QLabel *info = dialog.findChild<QLabel *>("info_label");
    // For wrapped text the needed height depends on the width; a lower label would cut off the
    // last lines.
    QVERIFY(info->height() >= info->heightForWidth(info->width()));
    QLabel *iconLabel = dialog.findChild<QLabel *>("label");
    const QPoint iconCentre = iconLabel->mapTo(&dialog, iconLabel->rect().center());
    // Samples the icon at its horizontal centre, 20 pixels below the label's top, where the mark
    // must be nearly white.
    const QColor mark = image.pixelColor(iconCentre.x(), iconLabel->mapTo(&dialog, QPoint(0, 20)).y());
    QVERIFY2(mark.red() > 230 && mark.green() > 230 && mark.blue() > 230, qPrintable(mark.name()));
    const QColor disc = image.pixelColor(iconLabel->mapTo(&dialog, QPoint(14, 32)));
    QVERIFY2(disc.red() > 180 && disc.green() < 140 && disc.blue() < 140, qPrintable(disc.name()));

    VivadoResumingLinkDialog waiting;
    // Stopped before the jump, so the timer cannot move on to another frame before the pixels are
    // read.
    waiting.Movie()->stop();
    waiting.Movie()->jumpToFrame(0);
    const QImage frame = waiting.Movie()->currentImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(frame.size(), QSize(32, 32));
    // The middle of the frame must be fully transparent, so that the dialog's background shows
    // through the ring.
    QCOMPARE(qAlpha(frame.pixel(16, 16)), 0);
    // This point lies 11 pixels above the centre, where the first frame has its bright dot.
    const QColor bright = frame.pixelColor(16, 5);
    QVERIFY2(bright.red() > 230 && bright.green() < 120, qPrintable(bright.name()));
    waiting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&waiting));
    // Without the variable the folder is empty and nothing is written; the checks above have run
    // either way.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(folder + "/vivado_not_responding.png");
        waiting.grab().save(folder + "/vivado_resuming_link.png");
        frame.scaled(128, 128).save(folder + "/vivado_loader_frame0.png");
    }
}

QTEST_MAIN(TestVivadoLinkDialogs)
#include "tst_VivadoLinkDialogs.moc"
