#include "app/SingleInstanceGuard.h"
#include "support/Waits.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
};

void TestCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("keepsRunning");

    const QString version = QStringLiteral("VELDRIX Dashboard for Zevod v1.10.3\n");
    QTest::newRow("version") << QStringList{"-version"} << version << true << false;
    QTest::newRow("usage") << QStringList{"-help"}
                           << QStringLiteral("\nVersion:\n  VELDRIX Dashboard for Zevod v1.10.3\n"
                                             "\nUsage:\n"
                                             "  VeldrixDashboard [-h] [-help] [-ui_mode <arg>]\n")
                           << false << false;
    // Without an exit request the program runs its window (and takes the single-instance
    // guard), whatever else the command line holds.
    QTest::newRow("no options") << QStringList{} << QString() << true << true;
    QTest::newRow("shell mode") << QStringList{"-ui_mode", "shell"} << QString() << true << true;
    QTest::newRow("parse error") << QStringList{"-project"} << QString() << true << true;
    QTest::newRow("one quoted argument") << QStringList{"-source  -version"} << QString() << true
                                         << true;
}

void TestCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QFETCH(bool, exact);
    QFETCH(bool, keepsRunning);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's plugin tracing goes through the message handler, which drops it.
    environment.insert("QT_DEBUG_PLUGINS", "1");
    program.setProcessEnvironment(environment);
    program.start(kProgram, arguments);
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));

    if (keepsRunning) {
        QTRY_VERIFY_WITH_TIMEOUT(SingleInstanceGuard::instance().IsAnotherRunning(), Waits::ReplyMs);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished(Waits::ReplyMs));
        // The killed program's segment is left behind; a look at it lets it go once nothing is
        // attached. The program's end may be reported while its last threads (and with them
        // the attachment) are still going away, so the look is repeated for a while.
        QTRY_VERIFY_WITH_TIMEOUT(!SingleInstanceGuard::instance().IsAnotherRunning(), Waits::ReplyMs);
    } else {
        QVERIFY(program.waitForFinished(Waits::ReplyMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (exact)
        QCOMPARE(out, printed);
    else
        QVERIFY2(out.startsWith(printed), qPrintable(out));
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
