// The program in shell mode where nobody sees its windows (the offscreen platform here, a virtual X
// server that ./run.sh marks with VELDRIX_UNSEEN_DISPLAY=1): what the console shows reaches the
// standard output (results, script output) and the standard error (errors), a message box takes
// its default answer and says so on the standard output and in the project log, and the program
// ends with the script of its command line, with a non-zero status when the script failed. Where
// someone sees the display, the console stays open as before.

#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");
const QString kGuardHelper = QStringLiteral(VEL_BINARY_DIR "/bin/app_guard_helper");

struct Run
{
    bool finished = false;
    int code = -1;
    QString out;
    QString err;
};

// Runs the program on the script; a program still running after three reply times is killed and
// counts as not finished.
Run RunProgram(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, arguments);
    Run run;
    if (!program.waitForStarted(Waits::ReplyMs))
        return run;
    run.finished = program.waitForFinished(3 * Waits::ReplyMs);
    if (!run.finished) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    } else {
        run.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

QString WriteScript(const QTemporaryDir &folder, const QString &text)
{
    const QString path = folder.filePath("script.tcl");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return path;
}

QProcessEnvironment Offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    return environment;
}

} // namespace

class UnseenShellRunTest : public QObject
{
    Q_OBJECT

private slots:
    void theScriptEndsTheRun_data();
    void theScriptEndsTheRun();
    void aBoxTakesItsDefault();
    void anotherInstanceStopsTheRun();
    void aMarkedVirtualDisplay_data();
    void aMarkedVirtualDisplay();
};

void UnseenShellRunTest::theScriptEndsTheRun_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QString>("never");
    QTest::newRow("ends by itself") << "puts {out: one}\nputs stderr {err: two}\nset answer 42\n" << 0
                                    << QStringList{"out: one\n", "42\n"} << QStringList{"err: two\n"} << "";
    QTest::newRow("an error") << "puts {out: before}\nerror {it broke}\nputs {out: after}\n" << 1
                              << QStringList{"out: before\n"} << QStringList{"it broke\n"} << "out: after";
    QTest::newRow("a refused command")
        << "puts {out: asking}\nget_property nothing\n" << 1 << QStringList{"out: asking\n"}
        << QStringList{"Unknown context \"nothing\"\n"} << "";
    QTest::newRow("exit") << "puts {out: bye}\nexit\nputs {out: after}\n" << 0 << QStringList{"out: bye\n"}
                          << QStringList{} << "out: after";
}

void UnseenShellRunTest::theScriptEndsTheRun()
{
    QFETCH(QString, script);
    QTemporaryDir folder;
    const QString path = WriteScript(folder, script);
    const Run run = RunProgram(Offscreen(), {"-ui_mode", "shell", "-source", path});
    QVERIFY2(run.finished, qPrintable(run.out + run.err));
    QTEST(run.code, "code");
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(QString, never);
    for (const QString &text : out)
        QVERIFY2(run.out.contains(text), qPrintable(run.out));
    for (const QString &text : err)
        QVERIFY2(run.err.contains(text), qPrintable(run.err));
    if (!never.isEmpty())
        QVERIFY2(!(run.out + run.err).contains(never), qPrintable(run.out + run.err));
    // Errors stay off the standard output.
    QVERIFY2(!run.out.contains("it broke") && !run.out.contains("Unknown context"), qPrintable(run.out));
}

void UnseenShellRunTest::aBoxTakesItsDefault()
{
    // The sample project without its archives: the simulated FPGA holds its core, the link comes
    // up, and a capture is refused with the "Missing Archive" box, which nobody can answer.
    QTemporaryDir folder;
    QFile sample(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QByteArray text = sample.readAll();
    const int archives = text.indexOf("<Archives>");
    const int archivesEnd = text.indexOf("</Archives>");
    QVERIFY(archives > 0 && archivesEnd > archives);
    text.remove(archives, archivesEnd + int(qstrlen("</Archives>")) - archives);
    const QString project = folder.filePath("demo.vpj");
    QFile copy(project);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(text);
    copy.close();
    const QString path = WriteScript(folder, QStringLiteral("connect_probe\n"
                                                            "for {set i 0} {$i < 1500 && ![is_link_up]} {incr i} {after 20}\n"
                                                            "select_debugging_cu main\n"
                                                            "start_capture\n"
                                                            "puts {out: not reached}\n"));

    QProcessEnvironment environment = Offscreen();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.insert("VELDRIX_SIM_PROJECT", project);
    const Run run = RunProgram(environment, {"-ui_mode", "shell", "-project", project, "-source", path});
    QVERIFY2(run.finished, qPrintable(run.out + run.err));
    QCOMPARE(run.code, 1);
    const QString box = QStringLiteral("The current IP configuration could not be checked.\n"
                                       "Please regenerate and insert the IP in the target design.");
    QVERIFY2(run.out.contains("Missing Archive: " + box + "\n"), qPrintable(run.out));
    QVERIFY2(!run.out.contains("not reached"), qPrintable(run.out));
    // The script's refusal says why, as the box did.
    QVERIFY2(run.err.contains("Failed to start capture.\n" + box + "\n"), qPrintable(run.err));
    QFile log(folder.filePath("demo.html"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(log.readAll()).contains("The current IP configuration could not be checked."),
             "the box's text is not in the project log");
}

void UnseenShellRunTest::anotherInstanceStopsTheRun()
{
    // The single-instance box nobody sees: its text on the standard output, and a status that
    // says the script did not run.
    QProcess holder;
    holder.start(kGuardHelper, {"hold"});
    QVERIFY(holder.waitForStarted(Waits::ReplyMs) && holder.waitForReadyRead(Waits::ReplyMs));
    QCOMPARE(QString::fromLatin1(holder.readLine()).trimmed(), QStringLiteral("held"));
    QTemporaryDir folder;
    const Run run = RunProgram(Offscreen(), {"-ui_mode", "shell", "-source", WriteScript(folder, "puts {out: ran}\n")});
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(Waits::ReplyMs));
    QVERIFY2(run.finished, qPrintable(run.out + run.err));
    QCOMPARE(run.code, 1);
    QVERIFY2(run.out.contains("Instance Limit Reached: Another instance of VELDRIX Dashboard is already running.\n"
                              "The application will now close.\n"),
             qPrintable(run.out));
    QVERIFY2(!run.out.contains("out: ran"), qPrintable(run.out));
}

void UnseenShellRunTest::aMarkedVirtualDisplay_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("streamed");
    QTest::newRow("marked unseen") << true << "puts {out: seen}\nerror {it broke}\n" << 1 << true;
    // Someone may watch an X server that is not marked: the console keeps its texts (the script
    // ends the program itself here).
    QTest::newRow("not marked") << false << "puts {out: seen}\nputs stderr {it broke}\nexit\n" << 0 << false;
}

void UnseenShellRunTest::aMarkedVirtualDisplay()
{
    // An X server of its own, as ./run.sh starts on a machine without a display: only the mark
    // tells the program that nobody sees it.
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("xvfb-run is missing");
        QSKIP("xvfb-run is missing");
    }
    QFETCH(bool, marked);
    QFETCH(QString, script);
    QFETCH(bool, streamed);
    QTemporaryDir folder;
    const QString path = WriteScript(folder, script);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    if (marked)
        environment.insert("VELDRIX_UNSEEN_DISPLAY", "1");
    else
        environment.remove("VELDRIX_UNSEEN_DISPLAY");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(xvfb, {"-a", kProgram, "-ui_mode", "shell", "-source", path});
    QVERIFY(program.waitForStarted(Waits::ReplyMs));
    const bool finished = program.waitForFinished(3 * Waits::ReplyMs);
    if (!finished) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    QVERIFY(finished);
    QTEST(program.exitCode(), "code");
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).contains("out: seen\n"), streamed);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()).contains("it broke\n"), streamed);
}

QTEST_GUILESS_MAIN(UnseenShellRunTest)
#include "tst_UnseenShellRun.moc"
