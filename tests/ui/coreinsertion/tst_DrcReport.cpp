// The design-rule report: its red error sections (text colour and drawn pixels), the answer of
// its two buttons, and the run-insertion page that shows it or, with boxes off, logs it and aborts.

#include "foundation/messages/VelMsgBox.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"
#include "ui/coreinsertion/run/DrcErrorsDialog.h"
#include "ui/coreinsertion/run/RunInsertion.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Whether each line of the report view is drawn in red.
QList<bool> RedLines(QTextBrowser *view)
{
    QList<bool> red;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        const QColor c = b.begin().atEnd() ? b.charFormat().foreground().color()
                                           : b.begin().fragment().charFormat().foreground().color();
        red << (c == QColor("red"));
    }
    return red;
}

const QString kReport = "Report DRC\n"
                        "Error count : 2\n"                         // "Error" without "#": default
                        "1. Checks\n"
                        "# Error: NSTD-1 Unspecified I/O Standard\n" // red from here
                        "  3 out of 40 ports\n"
                        "  Related violations: <none>\n"             // red, last of the section
                        "Info line\n"
                        "Error # misplaced\n"                        // "#" after "Error": default
                        "# Error: UCIO-1 Related violations inline\n" // red, ends at once
                        "after\n"
                        "# Error: RTSTAT-1\n"                         // red to the end
                        "tail";

} // namespace

class tst_DrcReport : public QObject
{
    Q_OBJECT

private slots:
    void redSections();
    void buttons();
    void pageShowsOrLogs();
    void nobodySeesTheReport();
};

void tst_DrcReport::redSections()
{
    DrcErrorsDialog dialog;
    dialog.SetReport(kReport);
    auto *view = dialog.findChild<QTextBrowser *>("textBrowser");
    QCOMPARE(view->toPlainText(), kReport);
    QCOMPARE(RedLines(view), (QList<bool>{false, false, false, true, true, true, false, false, true, false, true, true}));
    QCOMPARE(view->textCursor().position(), 0);

    // Drawn: red pixels in the error lines, none in a report without error lines.
    dialog.resize(700, 500);
    dialog.show();
    const auto redPixels = [view] {
        const QImage image = view->viewport()->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    };
    QVERIFY(redPixels() > 100);
    const QString folder = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(dialog.grab().save(folder + "/drc_report.png"));
    dialog.SetReport("Report DRC\nNo errors\nError count : 0");
    QCOMPARE(redPixels(), 0);
}

void tst_DrcReport::buttons()
{
    DrcErrorsDialog dialog;
    ModalDialogs::WhenModal([](QWidget *d) { d->findChild<QPushButton *>("ignore_pushButton")->click(); });
    dialog.exec();
    QVERIFY(dialog.IgnoreErrors());
    ModalDialogs::WhenModal([](QWidget *d) { d->findChild<QPushButton *>("abort_pushButton")->click(); });
    dialog.exec();
    QVERIFY(!dialog.IgnoreErrors());
    ModalDialogs::WhenModal([](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
    dialog.exec();
    QVERIFY(!dialog.IgnoreErrors());
}

void tst_DrcReport::pageShowsOrLogs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drc.rpt");
    QByteArray bytes = kReport.toUtf8();
    bytes.append('\0').append("after the NUL");
    QVERIFY(TestFiles::Write(path, bytes));
    RunInsertion page;
    QSignalSpy closed(&page, &RunInsertion::DrcReportClosed);
    QSignalSpy logs(&page, &RunInsertion::Log);

    QString shown;
    ModalDialogs::WhenModal([&](QWidget *d) {
        shown = d->findChild<QTextBrowser *>("textBrowser")->toPlainText();
        d->findChild<QPushButton *>("ignore_pushButton")->click();
    });
    page.DisplayDrcReport(path);
    QCOMPARE(shown, kReport); // cut at the NUL byte
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed[0][0].toBool(), true);

    // Boxes off: a warning in the log and the insertion aborted.
    VelMsgBox::SetShowDialogs(false);
    page.DisplayDrcReport(path);
    VelMsgBox::SetShowDialogs(true);
    QCOMPARE(closed.size(), 2);
    QCOMPARE(closed[1][0].toBool(), false);
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs[0][0].toString(), kReport);
    QCOMPARE(logs[0][1].toUInt(), 1u);
    QCOMPARE(logs[0][2].toBool(), false);

    // An unreadable report is an empty one; the question is still asked.
    ModalDialogs::WhenModal([&](QWidget *d) {
        shown = d->findChild<QTextBrowser *>("textBrowser")->toPlainText();
        d->findChild<QPushButton *>("abort_pushButton")->click();
    });
    page.DisplayDrcReport(dir.filePath("missing.rpt"));
    QCOMPARE(shown, QString());
    QCOMPARE(closed[2][0].toBool(), false);
}

void tst_DrcReport::nobodySeesTheReport()
{
    // Where nobody sees, the report opens no dialog: the question and the answer taken (abort) go
    // to the run's report, the report itself to the log.
    QTemporaryDir dir;
    const QString path = dir.filePath("drc.rpt");
    QVERIFY(TestFiles::Write(path, kReport.toUtf8()));
    RunInsertion page;
    QSignalSpy closed(&page, &RunInsertion::DrcReportClosed);
    QSignalSpy logs(&page, &RunInsertion::Log);
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    ModalDialogs::Watchdog watchdog;
    VelMsgBox::SetUnattended(true);
    page.DisplayDrcReport(path);
    VelMsgBox::SetUnattended(false);
    QCOMPARE(watchdog.Opened(), QStringList());
    QCOMPARE(unanswered.size(), 1);
    QCOMPARE(unanswered[0][1].toString(), QStringLiteral("Design Rule Check Report"));
    QCOMPARE(unanswered[0][2].toString(),
             QStringLiteral("Errors were detected during design rules check (DRC). The implementation usually fails "
                            "when DRC errors exist. Ignore them and proceed, or abort?\n"
                            "Nobody can answer this dialog: Abort; the insertion stops. The report is in the log."));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed[0][0].toBool(), false);
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs[0][0].toString(), kReport);
}

QTEST_MAIN(tst_DrcReport)
#include "tst_DrcReport.moc"
