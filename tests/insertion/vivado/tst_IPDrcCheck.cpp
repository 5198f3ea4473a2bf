// The design rules check in the stand-in of the user's Vivado: the rule deck it builds and removes,
// reading the report, the user's answer to a report with errors, the waits between failed
// report_drc attempts, and the failures that must not pass as a clean design.

#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/insert/IPDrcCheck.h"
#include "project/CfgDB.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Fixture(const QString &name)
{
    return QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/insertion/vivado/insert/") + name;
}

// The step linked to the stand-in, its reports in a folder whose path needs quoting in Tcl, the
// waits it would make recorded instead of made, and the user's answer given at once.
struct Bench
{
    // QTemporaryDir replaces the six X with random characters. The path has an opening brace
    // without its partner, so wrapping it in braces alone would not make it one Tcl word.
    QTemporaryDir work{QDir::tempPath() + QStringLiteral("/drc [$x] {y XXXXXX")};
    VivadoStandIn standIn;
    CfgDB project;
    // The link takes the project's address, so project is declared before it. Members are
    // destroyed in reverse order, so the step, which is given the link, goes before the link does.
    VivadoIntf link{&project};
    StepRecorder recorder;
    IPDrcCheck step;
    QList<int> waits;
    QStringList shown;
    int answer = -1; // -1: no answer expected

    Bench()
    {
        link.SetPingTimings(3600000, 1000);
        step.SetVivadoIntf(&link);
        step.SetWorkFolder(work.path());
        // Recording the waits keeps the test quick: a row with all three would otherwise sleep
        // 1000 + 5000 + 25000 ms, which is 31 seconds.
        step.SetRetryWait([this](int ms) { waits << ms; });
        IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
        // The report's path is noted before the answer is given. An answer of 1 lets the step go
        // on and 0 stops it; at -1 the step gets no answer, so a row that expects no report must
        // not show one.
        QObject::connect(&step, &IPDrcCheck::DisplayDrcReport, &step, [this](const QString &report) {
            shown << report;
            if (answer >= 0)
                step.DrcReportClosed(answer == 1);
        });
    }
    ~Bench() { link.Disconnect(); }

    // Empty when linked, else what went wrong.
    QString Start(const QString &report)
    {
        QString design = QStringLiteral("design synth_1 top\n");
        if (!report.isEmpty())
            design += QStringLiteral("drc_report {%1}\n").arg(Fixture(report));
        if (!standIn.StartWithDesign(design))
            return standIn.Error();
        return link.Connect({QStringLiteral("127.0.0.1")}, standIn.Port()) == 0 ? QString()
                                                                                 : QStringLiteral("not linked");
    }
    QString Status()
    {
        // Progress that was posted as events is delivered first; otherwise the recorder could
        // still hold an older status.
        QCoreApplication::sendPostedEvents();
        return recorder.LastStatus(uint(DrcCheckStepId.load()));
    }
    // Takes the transcript lines that start with the edit mark, in order, so the tests can check
    // the first and the last change made to the design.
    QStringList Edits() const { return standIn.Transcript().filter(QRegularExpression(QStringLiteral("^edit: "))); }
    // The bench does not create this folder; a test that needs files in it beforehand makes it
    // itself.
    QString Log() const { return work.path() + QStringLiteral("/log"); }
};

} // namespace

class TestIPDrcCheck : public QObject
{
    Q_OBJECT

private slots:
    // Status looks the step up by DrcCheckStepId, so the ids are laid out before the first test
    // runs.
    void initTestCase() { LayOutStepIds(0, true); }
    void errorLines_data();
    void errorLines();
    void outcomes_data();
    void outcomes();
    void reportsAreNumbered();
    void refusedDeckRunsTheDefaultChecks();
};

// A line counts as an error when the exact word Error stands after the first #. In "NSTD-1#1
// Error" it follows the #. "# Error #2" counts too, which a search from the last # would miss.
// Summary rows without a # stay out, so one violation is not taken from both tables.
void TestIPDrcCheck::errorLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("error");
    QTest::newRow("detail of an error") << "NSTD-1#1 Error" << true;
    QTest::newRow("detail of a warning") << "DPIP-1#1 Warning" << false;
    QTest::newRow("summary row") << "| NSTD-1 | Error    | Unspecified I/O Standard | 1 |" << false;
    QTest::newRow("Error before the first #") << "Error-free: see rule #1" << false;
    QTest::newRow("# before, another # after") << "# Error #2" << true;
    QTest::newRow("letter case counts") << "NSTD-1#1 ERROR" << false;
}

void TestIPDrcCheck::errorLines()
{
    QFETCH(QString, line);
    QFETCH(bool, error);
    IPDrcCheck step;
    QCOMPARE(step.IsErrorLine(line), error);
}

// "drcfail n" makes the first n attempts fail. The waits grow by a factor of five, and after the
// third the fourth attempt is the last: "drcfail 3" still gets a report, "drcfail 4" ends in
// ReportDrcFailed without another wait.
void TestIPDrcCheck::outcomes_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("switchLine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QList<int>>("waits");
    QTest::newRow("clean") << "drc_clean.rpt" << "" << -1 << 0u << false << QList<int>{};
    QTest::newRow("errors, the user stops") << "drc_errors.rpt" << "" << 0 << IPDrcCheck::ErrorsFound << true
                                            << QList<int>{};
    QTest::newRow("errors, the user goes on") << "drc_errors.rpt" << "" << 1 << 0u << true << QList<int>{};
    QTest::newRow("two failed attempts, then clean")
        << "drc_clean.rpt" << "drcfail 2" << -1 << 0u << false << QList<int>{1000, 5000};
    QTest::newRow("three failed attempts, then errors")
        << "drc_errors.rpt" << "drcfail 3" << 0 << IPDrcCheck::ErrorsFound << true << QList<int>{1000, 5000, 25000};
    QTest::newRow("every attempt fails") << "drc_errors.rpt" << "drcfail 4" << -1 << IPDrcCheck::ReportDrcFailed
                                         << false << QList<int>{1000, 5000, 25000};
    // Here report_drc itself succeeds but leaves no file. That must end as an error, not as a
    // clean design, and it is not retried, so no wait is expected.
    QTest::newRow("no report written") << "drc_errors.rpt" << "drcnoreport" << -1 << IPDrcCheck::ReportUnreadable
                                       << false << QList<int>{};
}

void TestIPDrcCheck::outcomes()
{
    QFETCH(QString, report);
    QFETCH(QString, switchLine);
    QFETCH(int, answer);
    QFETCH(quint32, code);
    QFETCH(bool, shown);
    QFETCH(QList<int>, waits);
    Bench b;
    const QString error = b.Start(report);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!switchLine.isEmpty())
        QVERIFY(b.standIn.Switch(switchLine));
    // Set before Run, because the handler in the bench reads it while the step is running.
    b.answer = answer;

    QCOMPARE(b.step.Run(), code);
    QVERIFY2(b.Status().startsWith(code == 0 ? "Done" : "Error"), qPrintable(b.Status()));
    QCOMPARE(b.waits, waits);
    QCOMPARE(b.shown, shown ? QStringList{b.step.ReportPath()} : QStringList{});
    // Holds for the rows with retries too: repeated attempts keep the number 1.
    QCOMPARE(b.step.ReportPath(), b.Log() + "/drp_check_1.log");
    QCoreApplication::sendPostedEvents();
    const QStringList texts = b.recorder.Texts();
    QCOMPARE(texts.first(), QStringLiteral("Running design rules check..."));
    // The failure's message comes last and is marked for a message box, also when the failure is
    // the user's own decision to stop.
    if (code != 0) {
        QCOMPARE(texts.last(), ReturnMessages::instance()->GetMessageWithId(code));
        QVERIFY(b.recorder.lines.last().msgBox);
    }

    // The deck: the default checks without PLDS-1 and REQP-198, gone again at the end.
    const QStringList edits = b.Edits();
    QCOMPARE(edits.first(), QStringLiteral("edit: create_drc_ruledeck veldrix_ruledeck"));
    // The deck has to go on the failing paths as well, or it would stay behind in the user's
    // project.
    QCOMPARE(edits.last(), QStringLiteral("edit: delete_drc_ruledeck veldrix_ruledeck"));
    const bool reported = code != IPDrcCheck::ReportDrcFailed;
    // A failed attempt leaves no edit, so two failures and a success still give a single
    // report_drc edit, while the received commands counted below are three.
    QCOMPARE(edits.filter("edit: report_drc"),
             reported ? QStringList{"edit: report_drc drc_veldrix checks NSTD-1 UCIO-1 DPIP-1 RTSTAT-1"} : QStringList{});
    // One attempt more than waits before them.
    QCOMPARE(b.standIn.Received().filter(QRegularExpression("^report_drc ")).size(), waits.size() + 1);
}

// The next free number is taken: with 1 and 2 present the new report becomes 3, and the older
// reports keep their contents.
void TestIPDrcCheck::reportsAreNumbered()
{
    Bench b;
    QVERIFY(QDir(b.work.path()).mkpath("log"));
    QVERIFY(TestFiles::Write(b.Log() + "/drp_check_1.log", "first"));
    QVERIFY(TestFiles::Write(b.Log() + "/drp_check_2.log", "second"));
    const QString error = b.Start("drc_clean.rpt");
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QCOMPARE(b.step.Run(), 0u);
    QCOMPARE(b.step.ReportPath(), b.Log() + "/drp_check_3.log");
    QCOMPARE(TestFiles::Read(b.step.ReportPath()), TestFiles::Read(Fixture("drc_clean.rpt")));
    QCOMPARE(TestFiles::Read(b.Log() + "/drp_check_1.log"), QByteArray("first"));
    QCOMPARE(TestFiles::Read(b.Log() + "/drp_check_2.log"), QByteArray("second"));
}

// When the deck cannot be created, the check still runs, now with PLDS-1 and REQP-198 among its
// checks because nothing removed them.
void TestIPDrcCheck::refusedDeckRunsTheDefaultChecks()
{
    Bench b;
    const QString error = b.Start("drc_errors.rpt");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(b.standIn.Switch("error create_drc_ruledeck"));
    b.answer = 1;

    QCOMPARE(b.step.Run(), 0u);
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.Edits(), QStringList{"edit: report_drc drc_veldrix checks NSTD-1 UCIO-1 PLDS-1 REQP-198 DPIP-1 RTSTAT-1"});
    // Looks at the received commands, not the edits, since a refused command would leave no edit.
    // No checks may be added to a deck that does not exist, and there is none to delete.
    for (const QString &line : b.standIn.Received())
        QVERIFY2(!line.contains("add_drc_checks") && !line.contains("delete_drc_ruledeck"), qPrintable(line));
}

QTEST_MAIN(TestIPDrcCheck)
#include "tst_IPDrcCheck.moc"
