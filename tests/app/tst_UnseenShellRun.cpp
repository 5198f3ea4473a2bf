// The program in shell mode where nobody sees its windows (the offscreen platform here, a virtual X
// server that ./run.sh marks with VELDRIX_UNSEEN_DISPLAY=1): what the console shows reaches the
// standard output (results, script output) and the standard error (errors), a message box takes
// its default answer and says so on the standard output and in the project log, and the program
// ends with the script of its command line, with the status of its "exit", else a non-zero status
// when the script failed. A generation or a capture the script leaves going is waited for, and a
// failed one fails the program too. Where someone sees the display, the console stays open as
// before, and "exit" ends the program with its status. Closing the window while a run goes ends
// the run first, its last report in the project log.

#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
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

// Offscreen, with an IP cache and settings of the run's own in the folder: no run reuses the core
// another generated.
QProcessEnvironment OwnOffscreen(const QTemporaryDir &folder)
{
    QProcessEnvironment environment = Offscreen();
    environment.insert("HOME", folder.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    environment.insert("XDG_DATA_HOME", folder.filePath("data"));
    // The installation folder alone tells the edition.
    environment.remove("VELDRIX_STANDIN_EDITION");
    return environment;
}

// A newcomer's own Cyclone 10 project in <folder>/project (the family's first part, with the
// probe's I2C bus on two I/O pins of that part), generated into <folder>/output (made empty) with
// the stand-in installation; the script starts the generation and leaves it going.
QString GenerationScript(const QTemporaryDir &folder, const QString &installation)
{
    QDir().mkpath(folder.filePath("project"));
    QDir().mkpath(folder.filePath("output"));
    return QStringLiteral("new_project rtl c10 {%1}\n"
                          "set_family {Cyclone 10}\n"
                          "set_i2c_pins AJ1 AK1\n"
                          "set_up_transceiver_lanes 000001\n"
                          "select_capture_configuration\n"
                          "set_nr_of_data_probes 8\n"
                          "set_quartus_installation_folder {%2}\n"
                          "set_output_folder {%3}\n"
                          "puts \"start: [start_insertion]\"\n")
        .arg(folder.filePath("project"), QStringLiteral(VEL_SOURCE_DIR "/") + installation, folder.filePath("output"));
}

const QString kStandard = QStringLiteral("tools/standins/quartus/bin64");
const QString kPro = QStringLiteral("tools/standins/pro/quartus/bin64");

// What the Pro stand-ins generate for the Cyclone 10 of GenerationScript.
const QStringList kGenerated = {
    "gt_intf_pkg.vhd", "gt_link_wrapper.vhd", "gt_pkg.vhd", "resync_pipe.vhd", "sample.qsf",
    "vdr_refclk_div.ip", "vdr_sync_reset.vhd", "vdr_top.qdb", "vdr_top.vhd", "vdr_top_pinout.tcl",
    "vdr_top_sources.tcl", "vdr_top_timing.sdc", "vdr_top_wrapper.vhd", "vdr_top_wrapper.vho",
    "vdr_top_wrapper.vo", "vdr_top_wrapper_module.v", "vdr_top_wrapper_pkg.vhd", "vdr_xcvr_fpll.ip",
    "vdr_xcvr_rst.ip", "vdr_xcvr_startup_clock.vhd", "vdr_xcvr_top.vhd", "vdr_xcvr_tx.ip", "xcvr_rx_align.vhd"};

// The program runs of a case that must all behave alike (a fault that shows now and then).
constexpr int kRepeats = 10;
// The runs of a case that checks one more thing on a road the cases above repeat.
constexpr int kFewRepeats = 3;

} // namespace

class UnseenShellRunTest : public QObject
{
    Q_OBJECT

public:
    UnseenShellRunTest()
    {
        // A function of this suite starts the program dozens of times, each run with a wait of
        // its own that catches a hang; on a loaded machine the whole function can outlast the
        // test library's five minutes, which must not fail it. (Read once, before the first test.)
        if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(kFunctionTimeoutMs));
    }

private:
    // Below the suite's CTest time-out (900 s), so that CTest never kills it first.
    static constexpr int kFunctionTimeoutMs = 850 * 1000;

private slots:
    void theScriptEndsTheRun_data();
    void theScriptEndsTheRun();
    void aBoxTakesItsDefault();
    void anotherInstanceStopsTheRun();
    void aMarkedVirtualDisplay_data();
    void aMarkedVirtualDisplay();
    void theProgramWaitsForTheGeneration_data();
    void theProgramWaitsForTheGeneration();
    void theProgramWaitsForTheCapture();
    void closingTheWindowEndsTheRunFirst();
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
    QTest::newRow("exit with a status") << "puts {out: bye}\nexit 3\nputs {out: after}\n" << 3
                                        << QStringList{"out: bye\n"} << QStringList{} << "out: after";
    QTest::newRow("exit in a procedure") << "proc leave {} { exit 4 }\nleave\nputs {out: after}\n" << 4
                                         << QStringList{} << QStringList{} << "out: after";
    QTest::newRow("exit with a word") << "exit soon\nputs {out: after}\n" << 1 << QStringList{}
                                      << QStringList{"expected integer but got \"soon\"\n"} << "out: after";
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
    QTest::newRow("not marked, exit with a status")
        << false << "puts {out: seen}\nputs stderr {it broke}\nexit 3\n" << 3 << false;
}

void UnseenShellRunTest::aMarkedVirtualDisplay()
{
    // An X server of its own, as ./run.sh starts on a machine without a display: only the mark
    // tells the program that nobody sees it. The server picks a free display itself and tells
    // its number once it is ready, so that suites run side by side never share or race for one.
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("Xvfb is missing");
        QSKIP("Xvfb is missing");
    }
    QFETCH(bool, marked);
    QFETCH(QString, script);
    QFETCH(bool, streamed);
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    QVERIFY(server.waitForStarted(Waits::ReplyMs));
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(Waits::ReplyMs))
        display += server.readAllStandardOutput();
    display = display.trimmed();
    QVERIFY2(!display.isEmpty(), server.readAllStandardError().constData());

    QTemporaryDir folder;
    const QString path = WriteScript(folder, script);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("DISPLAY", QStringLiteral(":") + QString::fromLatin1(display));
    if (marked)
        environment.insert("VELDRIX_UNSEEN_DISPLAY", "1");
    else
        environment.remove("VELDRIX_UNSEEN_DISPLAY");
    const Run run = RunProgram(environment, {"-ui_mode", "shell", "-source", path});
    server.terminate();
    server.waitForFinished(Waits::ReplyMs);
    QVERIFY2(run.finished, qPrintable(run.out + run.err));
    QTEST(run.code, "code");
    QCOMPARE(run.out.contains("out: seen\n"), streamed);
    QCOMPARE(run.err.contains("it broke\n"), streamed);
}

void UnseenShellRunTest::theProgramWaitsForTheGeneration_data()
{
    QTest::addColumn<QString>("installation");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("repeats");
    const QString refusal = QStringLiteral("The Quartus edition does not build the debug core for this FPGA family.\n"
                                           "Message id : 0x8003051a\n"
                                           "VELDRIX IP generation failed.\n");
    // Quartus Standard refuses a Cyclone 10 in the run's check step: the box says so, the reason
    // goes to the standard error, and nothing is written.
    QTest::newRow("a refused generation")
        << kStandard << QString() << 1
        << QStringList{"start: Started.\n",
                       "VELDRIX Dashboard: Quartus Standard builds the VELDRIX IP for Arria 10 devices only",
                       refusal}
        << QStringList{refusal} << QStringList{} << kRepeats;
    // A run that has already failed when the script ends fails the script just the same.
    QTest::newRow("a refused generation the script waited for")
        << kStandard
        << QString("set_property context core_insertion.run_insertion\n"
                   "while {[get_property running]} { after 20 }\n"
                   "puts \"ended: [get_property status]\"\n")
        << 1 << QStringList{"ended: Quartus Standard builds the VELDRIX IP for Arria 10 devices only"}
        << QStringList{refusal} << QStringList{} << kFewRepeats;
    QTest::newRow("a generation") << kPro << QString() << 0
                                  << QStringList{"start: Started.\n",
                                                 "VELDRIX Dashboard: VELDRIX IP generation completed successfully.\n"}
                                  << QStringList{} << kGenerated << kRepeats;
    // An exit waits as well, and its status stands.
    QTest::newRow("a generation, then exit") << kPro << "exit 3\n" << 3
                                             << QStringList{"VELDRIX IP generation completed successfully.\n"}
                                             << QStringList{} << kGenerated << kFewRepeats;
    QTest::newRow("a refused generation, then exit")
        << kStandard << "exit 0\n" << 0 << QStringList{refusal} << QStringList{refusal} << QStringList{}
        << kFewRepeats;
}

void UnseenShellRunTest::theProgramWaitsForTheGeneration()
{
    QFETCH(QString, installation);
    QFETCH(QString, end);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(QStringList, files);
    QFETCH(int, repeats);
    for (int i = 0; i < repeats; ++i) {
        QTemporaryDir folder;
        const QString path = WriteScript(folder, GenerationScript(folder, installation) + end);
        const Run run = RunProgram(OwnOffscreen(folder), {"-ui_mode", "shell", "-source", path});
        const QString said = QStringLiteral("run %1:\n%2%3").arg(i).arg(run.out, run.err);
        QVERIFY2(run.finished, qPrintable(said));
        QTEST(run.code, "code");
        for (const QString &text : out)
            QVERIFY2(run.out.contains(text), qPrintable(said));
        for (const QString &text : err)
            QVERIFY2(run.err.contains(text), qPrintable(said));
        if (err.isEmpty())
            QVERIFY2(run.err.isEmpty(), qPrintable(said));
        QCOMPARE(QDir(folder.filePath("output")).entryList(QDir::Files, QDir::Name), files);
    }
}

void UnseenShellRunTest::theProgramWaitsForTheCapture()
{
    // A capture of the sample project on the simulated bench, started and left going: its
    // download ends before the program does.
    for (int i = 0; i < kFewRepeats; ++i) {
        QTemporaryDir folder;
        const QString project = folder.filePath("demo.vpj");
        QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
        const QString path = WriteScript(folder, QStringLiteral("connect_probe\n"
                                                                "for {set i 0} {$i < 1500 && ![is_link_up]} {incr i} {after 20}\n"
                                                                "select_debugging_cu main\n"
                                                                "puts \"start: [start_single_capture]\"\n"));
        QProcessEnvironment environment = OwnOffscreen(folder);
        environment.insert("VELDRIX_USBHOST", "sim");
        environment.insert("VELDRIX_SIM_PROJECT", project);
        const Run run = RunProgram(environment, {"-ui_mode", "shell", "-project", project, "-source", path});
        const QString said = QStringLiteral("run %1:\n%2%3").arg(i).arg(run.out, run.err);
        QVERIFY2(run.finished, qPrintable(said));
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains("start: Started capture.\n"), qPrintable(said));
        QVERIFY2(run.err.isEmpty(), qPrintable(said));
        const QFileInfo database(folder.filePath("demo/CU0.counters.sdf"));
        QVERIFY2(database.size() > 0, qPrintable(QDir(folder.filePath("demo")).entryList().join(',')));
    }
}

void UnseenShellRunTest::closingTheWindowEndsTheRunFirst()
{
    // The main window shown; its console's exit closes it right after the start, while the run
    // goes on: the run is cancelled, and says so in the project log, before the window goes.
    for (int i = 0; i < kRepeats; ++i) {
        QTemporaryDir folder;
        const QString path = WriteScript(folder, "dialogs false\n" + GenerationScript(folder, kPro) + "exit\n");
        const Run run = RunProgram(OwnOffscreen(folder), {"-ui_mode", "gui", "-source", path});
        QVERIFY2(run.finished, qPrintable(QStringLiteral("run %1:\n%2%3").arg(i).arg(run.out, run.err)));
        QCOMPARE(run.code, 0);
        QFile log(folder.filePath("project/c10.html"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains("Info : VELDRIX IP generation cancelled."), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(UnseenShellRunTest)
#include "tst_UnseenShellRun.moc"
