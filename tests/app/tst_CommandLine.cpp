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

    const QString version = QStringLiteral("VELDRIX Dashboard for Zevod v1.10.3\n");
    QTest::newRow("version") << QStringList{"-version"} << version;
    QTest::newRow("usage") << QStringList{"-help"}
                           << QStringLiteral("\nVersion:\n  VELDRIX Dashboard for Zevod v1.10.3\n"
                                             "\nUsage:\n"
                                             "  VeldrixDashboard [-h] [-help] [-ui_mode <arg>]\n");
    // Without a window there is nothing to wait for: the program ends at once.
    QTest::newRow("shell mode") << QStringList{"-ui_mode", "shell"} << QString();
    QTest::newRow("parse error") << QStringList{"-project"} << QString();
    QTest::newRow("one quoted argument") << QStringList{"-source  -version"} << QString();
}

void TestCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);

    QProcess program;
    program.start(kProgram, arguments);
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (printed.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(printed), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
