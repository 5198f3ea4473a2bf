// The program in shell mode where nobody sees its windows (the offscreen platform here, a virtual X
// server that ./run.sh marks with VELDRIX_UNSEEN_DISPLAY=1): what the console shows reaches the
// standard output (results, script output) and the standard error (errors), a message box takes
// its default answer and says so on the standard error (the standard output is the script's own)
// and in the project log, no dialog opens (it says on the standard error what it would have
// asked and the answer taken), and the program ends with the script of its command line, in the gui
// mode too. Its first "exit" ends it at once wherever it runs (a caught procedure, a catch, an event
// while the script waits), with the exit's status; an error ends it with 1. Either stops what the
// script left going: a capture waiting for its trigger, a generation with its tool. At the script's
// plain end a generation or a capture the script left going is waited for (a capture whose trigger
// has not come says so), and a failed one fails the program too; a capture the script stopped is no
// failure. Where someone sees the display, the console stays open as before, and "exit" ends the
// program with its status, a dialog open meanwhile too. Closing the window while a run goes ends
// the run first, its last report in the project log.

#include "SimCaptureScripts.h"

#include "support/DialogTripwire.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/stat.h>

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

// Runs the program; a program still running after the limit is killed and counts as not finished.
Run RunProgram(const QProcessEnvironment &environment, const QStringList &arguments,
               int limitMs = 3 * Waits::ReplyMs)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, arguments);
    Run run;
    if (!program.waitForStarted(Waits::ReplyMs))
        return run;
    run.finished = program.waitForFinished(limitMs);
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

// An X server of its own, as ./run.sh starts on a machine without a display. It picks a free
// display itself and tells its number once it is ready, so that suites run side by side never
// share or race for one.
class VirtualDisplay
{
public:
    // False when the server did not come up (Error tells why).
    bool Start()
    {
        m_server.start(QStandardPaths::findExecutable("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!m_server.waitForStarted(Waits::ReplyMs))
            return false;
        QByteArray display;
        while (!display.contains('\n') && m_server.waitForReadyRead(Waits::ReplyMs))
            display += m_server.readAllStandardOutput();
        m_display = QStringLiteral(":") + QString::fromLatin1(display.trimmed());
        return m_display.size() > 1;
    }
    ~VirtualDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(Waits::ReplyMs);
    }
    QString Error() { return QString::fromLocal8Bit(m_server.readAllStandardError()); }

    // The environment on this display, marked as one that nobody sees or not.
    QProcessEnvironment Environment(const QProcessEnvironment &base, bool marked) const
    {
        QProcessEnvironment environment = base;
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("DISPLAY", m_display);
        if (marked) {
            environment.insert("VELDRIX_UNSEEN_DISPLAY", "1");
        } else {
            environment.remove("VELDRIX_UNSEEN_DISPLAY");
            DialogTripwire::Disarm(environment);
        }
        return environment;
    }

    // Whether the server program is installed (REQUIRE_XVFB skips a case without it, and fails it
    // under CI=true).
    static bool Available()
    {
        return !QStandardPaths::findExecutable("Xvfb").isEmpty();
    }

private:
    QProcess m_server;
    QString m_display;
};

#define REQUIRE_XVFB()                                                                                                 \
    do {                                                                                                               \
        if (!VirtualDisplay::Available()) {                                                                            \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                   \
                QFAIL("Xvfb is missing");                                                                              \
            QSKIP("Xvfb is missing");                                                                                  \
        }                                                                                                              \
    } while (false)

QString WriteScript(const QTemporaryDir &folder, const QString &text)
{
    const QString path = folder.filePath("script.tcl");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return path;
}

// Nobody sees the program: a dialog that opens in it ends it at once, saying which.
QProcessEnvironment Offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    DialogTripwire::Arm(environment);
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
QString GenerationScript(const QString &folder, const QString &installation)
{
    return QStringLiteral("file delete -force {%1/output}\n"
                          "file mkdir {%1/project} {%1/output}\n"
                          "new_project rtl c10 {%1/project}\n"
                          "set_family {Cyclone 10}\n"
                          "set_i2c_pins AJ1 AK1\n"
                          "set_up_transceiver_lanes 000001\n"
                          "select_capture_configuration\n"
                          "set_nr_of_data_probes 8\n"
                          "set_quartus_installation_folder {%2}\n"
                          "set_output_folder {%1/output}\n"
                          "puts \"start: [start_insertion]\"\n")
        .arg(folder, QStringLiteral(VEL_SOURCE_DIR "/") + installation);
}

QString GenerationScript(const QTemporaryDir &folder, const QString &installation)
{
    return GenerationScript(folder.path(), installation);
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

// What a generation's summary says where nobody sees it (it only informs, the run starts).
const QString kSummary = QStringLiteral("VELDRIX Core Inserter: VELDRIX Core Insert will now:\nSynthesize the VELDRIX IP.\n"
                                        "Nobody can answer this dialog: Ok; the run starts.\n");

// The program runs of a case that must all behave alike (a fault that shows now and then).
constexpr int kRepeats = 10;
// The runs of a case that checks one more thing on a road the cases above repeat.
constexpr int kFewRepeats = 3;

using namespace SimCaptureScripts;

// A generation of the Pro stand-ins held in the tool that maps the core (until it is killed).
const QString kHeldGeneration =
    GenerationScript(QStringLiteral("%folder%"), kPro) +
    QStringLiteral("proc mapping {} {\n"
                   "    if {![file exists {%folder%/standin.log}]} { return 0 }\n"
                   "    set f [open {%folder%/standin.log}]; set log [read $f]; close $f\n"
                   "    return [regexp {start\tquartus_sh\t[^\n]*\t-t\t} $log]\n"
                   "}\n"
                   "for {set i 0} {$i < 3000 && ![mapping]} {incr i} {after 20}\n"
                   "puts \"mapping: [mapping]\"\n");

// The command line of a shell-mode run of the script; %script% is the script's file.
const QStringList kShell = {"-ui_mode", "shell", "-source", "%script%"};
const QStringList kGui = {"-ui_mode", "gui", "-source", "%script%"};
// On the simulated bench that holds the core of the sample project's copy, which the program opens.
const QStringList kShellOnSim = {"-ui_mode", "shell", "-project", "%project%", "-source", "%script%"};
const QStringList kOnSim = {"VELDRIX_USBHOST=sim", "VELDRIX_SIM_PROJECT=%project%"};

// Where a case runs: offscreen, or on a virtual X server marked as one that nobody sees.
enum Display { OffscreenDisplay, MarkedDisplay };

// The sample project's core generated again and the FPGA not programmed with it yet: the copy
// <folder>/regen.vpj is the sample with another core Uuid, while the simulated FPGA holds the
// sample's core (kOnSim), which the sample's archive knows as inserted.
const QStringList kRegenOnSim = {"-ui_mode", "shell", "-project", "%folder%/regen.vpj", "-source", "%script%"};
bool WriteRegenerated(const QTemporaryDir &folder)
{
    QByteArray text = TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    // The project's own core comes first; its archive's stays.
    const QByteArray core = "<CoreInsertion Uuid=\"{5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6}\">";
    const int at = text.indexOf(core);
    if (at < 0)
        return false;
    text.replace(at, core.size(), "<CoreInsertion Uuid=\"{11111111-2222-4333-8444-555555555555}\">");
    return TestFiles::Write(folder.filePath("regen.vpj"), text);
}

// What the program says where nobody sees the archive offer at link-up.
const QString kArchiveOffer = QStringLiteral(
    "Project Archive Manager: The current configuration doesn't match the detected IP: the FPGA holds the VELDRIX IP "
    "of the project's archive dated 2026.12.15 - 09:03:03 with IP uuid 5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6, not "
    "the project's current one (uuid 11111111-2222-4333-8444-555555555555).\n"
    "Restore the archive to run captures with it?\n"
    "Nobody can answer this dialog: No; no archive is restored and captures stay off. To capture, restore the "
    "archive in the window (File > Project Archive Manager), or program the FPGA with the project's current "
    "VELDRIX IP.\n");

// Connects the probe and waits up to 20 s for the link to the core; then ends with 20.
const QString kWaitForTheLink = QStringLiteral(
    "puts \"connect: [connect_probe]\"\n"
    "set up 0\n"
    "for {set i 0} {$i < 1000} {incr i} { if {[is_link_up]} { set up 1; break }; after 20 }\n"
    "puts [expr {$up ? {link up} : {link not up after 20 s, giving up}}]\n");

// %folder% is the case's own temporary folder, %script% its script file and %project% the copy
// of the sample project there.
QString Filled(QString text, const QTemporaryDir &folder)
{
    return text.replace("%script%", folder.filePath("script.tcl"))
        .replace("%project%", folder.filePath("demo.vpj"))
        .replace("%folder%", folder.path());
}

QStringList Filled(QStringList texts, const QTemporaryDir &folder)
{
    for (QString &text : texts)
        text = Filled(text, folder);
    return texts;
}

// The stand-in tools a run started that are still there, with their arguments; they are ended.
QStringList ToolsLeftRunning(const QString &log)
{
    QStringList left;
    for (const QuartusStandIns::Call &call : QuartusStandIns::ReadLog(log)) {
        if (call.event == QLatin1String("start") && QuartusStandIns::ProcessExists(call.pid)) {
            left << QStringLiteral("%1 %2 %3").arg(call.tool).arg(call.pid).arg(call.args.join(' '));
            ::kill(pid_t(call.pid), SIGKILL);
        }
    }
    return left;
}

// Every file below the folders (and each file given), by its path: its bytes, and the inode and
// modification time that a file written again with the same bytes changes.
QMap<QString, QByteArray> FilesBelow(const QStringList &folders, const QStringList &files = {})
{
    QStringList paths = files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    QMap<QString, QByteArray> state;
    for (const QString &path : paths) {
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        state.insert(path, QByteArray::number(qulonglong(info.st_ino)) + ' ' + QByteArray::number(qlonglong(info.st_mtim.tv_sec))
                               + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + '\n' + TestFiles::Read(path));
    }
    return state;
}

// The folder's own copy of the sample project and the script, and the environment of a run of
// them with the settings given (%folder% and the like filled in).
QProcessEnvironment SampleRun(const QTemporaryDir &folder, const QString &script, const QStringList &settings)
{
    if (!QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), folder.filePath("demo.vpj")))
        qWarning("the sample project could not be copied into %s", qPrintable(folder.path()));
    WriteScript(folder, script);
    QProcessEnvironment environment = OwnOffscreen(folder);
    for (const QString &setting : Filled(settings, folder))
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    return environment;
}

// What the program run of a table row said: it ended, with the row's status ("code"), each text of
// "out" and "err" on its stream, none of "absent" on either, and nothing on the standard error when
// "err" is empty; %folder% and the like filled in. The caller looks at QTest::currentTestFailed().
void CheckRowSaid(const Run &run, const QTemporaryDir &folder)
{
    const QString said = run.out + run.err;
    QVERIFY2(run.finished, qPrintable(said));
    QTEST(run.code, "code");
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(QStringList, absent);
    for (const QString &text : Filled(out, folder))
        QVERIFY2(run.out.contains(text), qPrintable(said));
    // Each said once.
    for (const QString &text : Filled(err, folder))
        QVERIFY2(run.err.count(text) == 1, qPrintable(said));
    for (const QString &text : Filled(absent, folder))
        QVERIFY2(!said.contains(text), qPrintable(said));
    if (err.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(said));
}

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
    void aRefusedStartLeavesTheFirstOnesFilesAndTools();
    void aMarkedVirtualDisplay_data();
    void aMarkedVirtualDisplay();
    void theExitsStatusWhereSomebodySees_data();
    void theExitsStatusWhereSomebodySees();
    void theProgramWaitsForTheGeneration_data();
    void theProgramWaitsForTheGeneration();
    void theProgramWaitsForTheCapture();
    void theProgramSaysWhatItWaitsFor();
    void aCaptureEndsAsItsBenchAndScriptSay_data();
    void aCaptureEndsAsItsBenchAndScriptSay();
    void closingTheWindowEndsTheRunFirst();
    void noDialogOpensWhereNobodySees_data();
    void noDialogOpensWhereNobodySees();
    void exitEndsTheRunWhileADialogIsOpen_data();
    void exitEndsTheRunWhileADialogIsOpen();
    void aScriptErrorSaysWhereItFailed_data();
    void aScriptErrorSaysWhereItFailed();
    void aMissingOutputFolderIsMadeHoweverTheScriptRuns_data();
    void aMissingOutputFolderIsMadeHoweverTheScriptRuns();
};

namespace {

// One ending of a script: the script's text, the command line (kShell: the shell mode on the
// script), what the environment adds ("NAME=value"), and what the run must give: its status, the
// texts its standard output and error hold, and texts neither holds.
void AddEnding(const char *name, const QString &script, int code, const QStringList &out = {},
               const QStringList &err = {}, const QStringList &absent = {}, const QStringList &arguments = kShell,
               const QStringList &environment = {}, Display display = OffscreenDisplay)
{
    QTest::newRow(name) << script << arguments << environment << int(display) << code << out << err << absent;
}

} // namespace

void UnseenShellRunTest::theScriptEndsTheRun_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QStringList>("absent");
    const QStringList after{"out: after"};
    AddEnding("ends by itself", "puts {out: one}\nputs stderr {err: two}\nset answer 42\n", 0, {"out: one\n", "42\n"},
              {"err: two\n"});
    AddEnding("an error", "puts {out: before}\nerror {it broke}\nputs {out: after}\n", 1, {"out: before\n"},
              {"it broke\n"}, after);
    AddEnding("a refused command", "puts {out: asking}\nget_property nothing\n", 1, {"out: asking\n"},
              {"Unknown context \"nothing\"\n"});
    AddEnding("exit", "puts {out: bye}\nexit\nputs {out: after}\n", 0, {"out: bye\n"}, {}, after);
    AddEnding("exit with a status", "puts {out: bye}\nexit 3\nputs {out: after}\n", 3, {"out: bye\n"}, {}, after);
    AddEnding("exit in a procedure", "proc leave {} { exit 4 }\nleave\nputs {out: after}\n", 4, {}, {}, after);
    AddEnding("exit with a word", "exit soon\nputs {out: after}\n", 1, {}, {"expected integer but got \"soon\"\n"},
              after);

    // The first exit ends the program there, whatever the script wraps it in.
    const QString caughtProcedure = "proc main {} { puts {out: working}; exit 0 }\n"
                                    "if {[catch {main} e]} { puts stderr \"failed: $e\"; exit 1 }\n";
    AddEnding("exit inside a caught procedure", caughtProcedure, 0, {"out: working\n"}, {}, {"failed:"});
    AddEnding("a caught exit", "catch {exit 3}\nputs {out: after}\nerror boom\n", 3, {}, {}, {"out: after", "boom"});
    const QString fromAnEvent = "after 200 {exit 4}\nvwait forever\nputs {out: after}\n";
    AddEnding("exit from an event while the script waits", fromAnEvent, 4, {}, {}, {"out: after", "bad code"});
    AddEnding("exit from an event while the script updates", "after 200 {exit 5}\nwhile 1 { update }\n", 5, {}, {},
              {"bad code"});

    // The gui mode: where nobody sees, its window is no reason to stay.
    const QString afterGui = "gui\nputs {out: shown}\nexit 3\nputs {out: after}\n";
    AddEnding("exit after gui", afterGui, 3, {"out: shown\n"}, {}, after);
    const QString inGui = "puts {out: one}\nexit 5\nputs {out: after}\n";
    AddEnding("gui mode: exit", inGui, 5, {"out: one\n"}, {}, after, kGui);
    AddEnding("gui mode: the script's end", "puts {out: one}\n", 0, {"out: one\n"}, {}, {}, kGui);
    AddEnding("gui mode: an error", "error {it broke}\nputs {out: after}\n", 1, {}, {"it broke\n"}, after, kGui);

    // What the script left going when it ends at once: the capture stops, the generation is
    // cancelled, and its tool ends with the program.
    const QStringList started{"start: Started capture.\n", kWaitingForTrigger};
    const QStringList noFailure{"ended with the status", "failed"};
    AddEnding("a capture waiting for its trigger, then exit", kTriggerNeverComes + "exit 3\n", 3, started, {},
              noFailure, kShellOnSim, kOnSim);
    AddEnding("a capture waiting for its trigger, then an error", kTriggerNeverComes + "error {it broke}\n", 1,
              started, {"it broke\n"}, {"ended with the status"}, kShellOnSim, kOnSim);
    AddEnding("a capture waiting for its trigger, then exit in the gui mode", kTriggerNeverComes + "exit 3\n", 3,
              started, {}, noFailure, {"-ui_mode", "gui", "-project", "%project%", "-source", "%script%"}, kOnSim);
    // A capture the script stops completed what the script asked of it.
    AddEnding("a capture stopped by the script", kTriggerNeverComes + "puts \"stop: [stop_capture]\"\n", 0,
              started + QStringList{"stop: Stopped capture.\n"}, {}, noFailure, kShellOnSim, kOnSim);
    const QStringList held{"VELDRIX_STANDIN_QUARTUS_SH=hang"};
    AddEnding("a generation held in its tool, then exit", kHeldGeneration + "exit 3\n", 3,
              {"start: Started.\n", "mapping: 1\n"}, {kSummary}, {"failed"}, kShell, held);
    AddEnding("a generation held in its tool, then an error", kHeldGeneration + "error {it broke}\n", 1,
              {"start: Started.\n", "mapping: 1\n"}, {"it broke\n"}, {}, kShell, held);
    // A generation the script stops did what the script asked of it, as a stopped capture did.
    AddEnding("a generation stopped by the script", kHeldGeneration + "puts \"stop: [stop_insertion]\"\n", 0,
              {"start: Started.\n", "mapping: 1\n", "stop: Stopping, this can take a while....\n"},
              {kSummary}, {"failed"}, kShell, held);

    // An export asked for and not written fails the run and says why, with the viewer on or off,
    // automatic or by the export command.
    const QString nowhere = QStringLiteral("%folder%/no/such/folder");
    const QString automaticExport = kCaptureReady + QStringLiteral("set_auto_export true\n"
                                                                   "set_auto_export_file_format comma_separated\n"
                                                                   "set_auto_export_output_folder {%1}\n"
                                                                   "set_auto_export_file_name auto\n"
                                                                   // Once the folder was taken, a file
                                                                   // takes the place of its first
                                                                   // folder not there.
                                                                   "close [open {%folder%/no} w]\n")
                                                        .arg(nowhere);
    const QString captured = QStringLiteral("puts \"start: [start_single_capture]\"\n"
                                            "for {set i 0} {$i < 1500 && [get_capture_status] ne {Done} && "
                                            "[get_capture_status] ne {Failed}} {incr i} {after 20}\n");
    const QString notWritten = QStringLiteral("The automatic export of \"main\" was not written: Cannot make the "
                                              "folder %1: %folder%/no is a file, not a folder.")
                                   .arg(nowhere);
    AddEnding("an automatic export not written, the viewer on",
              automaticExport + "set_disable_wave_viewer false\n" + captured, 1, {}, {notWritten}, {}, kShellOnSim,
              kOnSim);
    AddEnding("an automatic export not written, the viewer off",
              automaticExport + "set_disable_wave_viewer true\n" + captured, 1, {}, {notWritten}, {}, kShellOnSim,
              kOnSim);
    // A lost export is said as it happens, whatever ends the script afterwards, and the script
    // can read why.
    const QString thenAsked = automaticExport + "set_disable_wave_viewer false\n" + captured +
                              "puts \"failure: [get_auto_export_failure]\"\n";
    const QString asked = QStringLiteral("failure: Cannot make the folder %1: %folder%/no is a file, not a folder.\n")
                              .arg(nowhere);
    AddEnding("an automatic export not written, then exit 0", thenAsked + "exit 0\n", 0, {asked}, {notWritten}, {},
              kShellOnSim, kOnSim);
    AddEnding("an automatic export not written, then exit 3", thenAsked + "exit 3\n", 3, {asked}, {notWritten}, {},
              kShellOnSim, kOnSim);
    AddEnding("an automatic export not written, then an error", thenAsked + "error {it broke}\n", 1, {asked},
              {notWritten, "it broke\n"}, {}, kShellOnSim, kOnSim);
    AddEnding("an export command not done",
              kCaptureReady + captured +
                  QStringLiteral("close [open {%folder%/no} w]\n"
                                 "set_exportwave_outputfolder {%1}\n"
                                 "set_exportwave_filename wave\n"
                                 "set_exportwave_format comma_separated_value\n"
                                 "puts \"export: [export_wave]\"\n"
                                 "puts {out: after}\n")
                      .arg(nowhere),
              1, {}, {"Export Error: Failed to export the database.\n", "\nFailed to export the database.\n"},
              {"export: Done.", "out: after"}, kShellOnSim, kOnSim);

    // The core generated again and the FPGA not programmed yet: where nobody sees, the archive offer
    // at link-up opens no dialog. It says once which archived core the FPGA holds and that captures
    // stay off; the link is up, nothing is restored, and the script's exit ends the run.
    const QString waitThenExit = kWaitForTheLink + "puts \"changed: [project_changed]\"\nexit 20\n";
    const QStringList linkUp{"connect: Connected.\n", "link up\n"};
    const QStringList notRestored = linkUp + QStringList{"changed: false\n"};
    const QStringList givingUp{"giving up"};
    AddEnding("an archived core in the FPGA", waitThenExit, 20, notRestored, {kArchiveOffer}, givingUp, kRegenOnSim,
              kOnSim);
    QStringList regenInGui = kRegenOnSim;
    regenInGui[1] = "gui";
    AddEnding("an archived core in the FPGA, gui mode", waitThenExit, 20, notRestored, {kArchiveOffer}, givingUp,
              regenInGui, kOnSim);
    // A capture is refused with the same reason, whatever checks the page made meanwhile.
    AddEnding("an archived core in the FPGA, then a capture",
              kWaitForTheLink + "select_design_debugging\nselect_debugging_cu main\nputs \"start: [start_capture]\"\n",
              1, linkUp,
              {kArchiveOffer,
               "Failed to start capture.\n"
               "Captures are off: the FPGA holds the VELDRIX IP of the project's archive dated 2026.12.15 - 09:03:03 "
               "with IP uuid 5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6, not the project's current one (uuid "
               "11111111-2222-4333-8444-555555555555).\n"
               "To capture, restore the archive in the window (File > Project Archive Manager), or program the "
               "FPGA with the project's current VELDRIX IP.\n"},
              // No line of the puts; the error info quotes its command, as tclsh's does.
              {"\nstart: "}, kRegenOnSim, kOnSim);

    // What the command line names: a project that cannot be opened ends the run before its script,
    // an empty value is refused like a missing one.
    const QString ran = QStringLiteral("puts {out: ran}\n");
    AddEnding("a project that cannot be opened", ran, 1, {},
              {"The project file \"%folder%/missing.vpj\" could not be opened"}, {"out: ran"},
              {"-ui_mode", "shell", "-project", "%folder%/missing.vpj", "-source", "%script%"});
    AddEnding("an empty mode", ran, 2, {}, {"Missing value for argument \"-ui_mode\"."}, {"out: ran"},
              {"-ui_mode", "", "-source", "%script%"});
    AddEnding("an empty script", ran, 2, {}, {"Missing value for argument \"-source\"."}, {"out: ran"},
              {"-source", "", "-ui_mode", "shell"});
    AddEnding("a blank project", ran, 2, {}, {"Missing value for argument \"-project\"."}, {"out: ran"},
              {"-project", " ", "-ui_mode", "shell", "-source", "%script%"});
    AddEnding("an option in place of the port", ran, 2, {}, {"Missing value for argument \"-port_nr\"."},
              {"out: ran"}, {"-ui_mode", "shell", "-port_nr", "-source", "%script%"});
    // A word that is no option is said, and the script runs.
    AddEnding("a word that is no option", ran + "exit 3\n", 3, {"out: ran\n"},
              {"Argument \"--verbose\" is not an option and is ignored.\n"}, {},
              {"-ui_mode", "shell", "--verbose", "-source", "%script%"});

    // The same where a virtual X server is marked as one that nobody sees.
    AddEnding("marked display: exit inside a caught procedure", caughtProcedure, 0, {"out: working\n"}, {},
              {"failed:"}, kShell, {}, MarkedDisplay);
    AddEnding("marked display: exit from an event while the script waits", fromAnEvent, 4, {}, {},
              {"out: after", "bad code"}, kShell, {}, MarkedDisplay);
    AddEnding("marked display: exit after gui", afterGui, 3, {"out: shown\n"}, {}, after, kShell, {},
              MarkedDisplay);
    AddEnding("marked display: gui mode: exit", inGui, 5, {"out: one\n"}, {}, after, kGui, {}, MarkedDisplay);
    AddEnding("marked display: an archived core in the FPGA", waitThenExit, 20, notRestored, {kArchiveOffer},
              givingUp, kRegenOnSim, kOnSim, MarkedDisplay);
}

void UnseenShellRunTest::theScriptEndsTheRun()
{
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, display);
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), folder.filePath("demo.vpj")));
    QVERIFY(WriteRegenerated(folder));
    WriteScript(folder, Filled(script, folder));
    QProcessEnvironment base = OwnOffscreen(folder);
    base.insert("VELDRIX_STANDIN_LOG", folder.filePath("standin.log"));
    for (const QString &setting : Filled(environment, folder))
        base.insert(setting.section('=', 0, 0), setting.section('=', 1));
    VirtualDisplay screen;
    if (display == MarkedDisplay) {
        REQUIRE_XVFB();
        QVERIFY2(screen.Start(), qPrintable(screen.Error()));
        base = screen.Environment(base, true);
    }

    // A tool a failed case left running goes with the case.
    const auto noToolLeft = qScopeGuard([&] { ToolsLeftRunning(folder.filePath("standin.log")); });

    // Each ending comes well within a minute.
    const Run run = RunProgram(base, Filled(arguments, folder), Waits::ReplyMs);
    CheckRowSaid(run, folder);
    if (QTest::currentTestFailed())
        return;
    // Errors stay off the standard output.
    QVERIFY2(!run.out.contains("it broke") && !run.out.contains("Unknown context"), qPrintable(run.out));
    // No tool the program started outlives it.
    const QStringList left = ToolsLeftRunning(folder.filePath("standin.log"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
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
    QVERIFY2(run.err.contains("Missing Archive: " + box + "\n"), qPrintable(run.err));
    QVERIFY2(!run.out.contains("not reached") && !run.out.contains("Missing Archive"), qPrintable(run.out));
    // The script's refusal says why, as the box did.
    QVERIFY2(run.err.contains("Failed to start capture.\n" + box + "\n"), qPrintable(run.err));
    QFile log(folder.filePath("demo.html"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(log.readAll()).contains("The current IP configuration could not be checked."),
             "the box's text is not in the project log");
}

void UnseenShellRunTest::anotherInstanceStopsTheRun()
{
    // The single-instance refusal nobody sees: its text on the standard error, as every refusal's,
    // and a status that says the script did not run.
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
    QCOMPARE(run.err, QStringLiteral("Instance Limit Reached: Another instance of VELDRIX Dashboard is already "
                                     "running.\nThe application will now close.\n"));
    QVERIFY2(!run.out.contains("Instance Limit") && !run.out.contains("out: ran"), qPrintable(run.out));
}

// The first copy of the program made a Cyclone 10 project for its Quartus Pro and saved it; a
// second copy started meanwhile, on another project whose tool folder is a Quartus Standard, is
// refused, in the shell mode on the simulated bench and as a window: it leaves every file as it
// was (the settings with the default tool folder of new projects and the recent projects, either
// project, its log, the switch file), and the first one's generation then runs its own Quartus Pro.
void UnseenShellRunTest::aRefusedStartLeavesTheFirstOnesFilesAndTools()
{
    QTemporaryDir folder;
    const QProcessEnvironment environment = OwnOffscreen(folder);
    QString script = GenerationScript(folder, kPro);
    const QString start = QStringLiteral("puts \"start: [start_insertion]\"\n");
    QVERIFY(script.endsWith(start));
    script.insert(script.size() - start.size(),
                  QStringLiteral("puts \"saved: [save_project]\"\n"
                                 "close [open {%1/saved} w]\n"
                                 "for {set i 0} {$i < 3000 && ![file exists {%1/go}]} {incr i} {after 20}\n")
                      .arg(folder.path()));
    QVERIFY(TestFiles::Write(folder.filePath("first.tcl"), script.toUtf8()));
    QVERIFY(TestFiles::Write(folder.filePath("standin.log"), QByteArray()));
    QProcessEnvironment firstEnvironment = environment;
    firstEnvironment.insert("VELDRIX_STANDIN_LOG", folder.filePath("standin.log"));
    QProcess first;
    first.setProcessEnvironment(firstEnvironment);
    first.start(kProgram, {"-ui_mode", "shell", "-source", folder.filePath("first.tcl")});
    const auto endFirst = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(Waits::ReplyMs);
    });
    QVERIFY(first.waitForStarted(Waits::ReplyMs));
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(folder.filePath("saved")) || first.state() == QProcess::NotRunning; },
                             3 * Waits::ReplyMs),
             first.readAllStandardError().constData());
    QVERIFY2(QFile::exists(folder.filePath("saved")), first.readAllStandardError().constData());

    // The second project, saved for Quartus Standard, with a log of its own.
    const QString second = folder.filePath("second/demo.vpj");
    QVERIFY(QDir().mkpath(QFileInfo(second).absolutePath()));
    const QByteArray sample = TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    QVERIFY(sample.contains("EdaToolPath=\"\""));
    QVERIFY(TestFiles::Write(second, QByteArray(sample).replace(
                                         "EdaToolPath=\"\"", "EdaToolPath=\"" VEL_SOURCE_DIR "/" + kStandard.toUtf8() + "\"")));
    QVERIFY(TestFiles::Write(folder.filePath("second/demo.html"), "<p>the second project's log</p>\n"));
    const QString settings = folder.filePath("config/Orvane/VELDRIX Dashboard.conf");
    QVERIFY2(TestFiles::Read(settings).contains("/pro/quartus/bin64"), TestFiles::Read(settings).constData());
    QVERIFY(TestFiles::Write(folder.filePath("second.tcl"), "puts {out: ran}\n"));

    const QStringList watched = {folder.filePath("home"), folder.filePath("config"), folder.filePath("data"),
                                 folder.filePath("project"), folder.filePath("second")};
    const QStringList switchFile = {QStringLiteral(VEL_BINARY_DIR "/bin/DbgCfg.ini")};
    const QMap<QString, QByteArray> before = FilesBelow(watched, switchFile);
    QVERIFY(before.contains(settings));
    QProcessEnvironment onSim = environment;
    onSim.insert("VELDRIX_USBHOST", "sim");
    const QList<QPair<QProcessEnvironment, QStringList>> starts = {
        {onSim, {"-ui_mode", "shell", "-project", second, "-source", folder.filePath("second.tcl")}},
        {environment, {"-ui_mode", "gui", "-project", second, "-source", folder.filePath("second.tcl")}}};
    for (const auto &start : starts) {
        const Run run = RunProgram(start.first, start.second);
        const QString said = start.second.join(' ') + QStringLiteral(":\n") + run.out + run.err;
        QVERIFY2(run.finished && run.code == 1, qPrintable(said));
        QVERIFY2(run.err.startsWith(QStringLiteral("Instance Limit Reached: ")) && !run.out.contains("out: ran"),
                 qPrintable(said));
        const QMap<QString, QByteArray> after = FilesBelow(watched, switchFile);
        QCOMPARE(after.keys(), before.keys());
        for (const QString &path : before.keys())
            QVERIFY2(after.value(path) == before.value(path), qPrintable(path + QStringLiteral(" changed: ") + said));
    }

    QVERIFY(TestFiles::Write(folder.filePath("go"), QByteArray()));
    QVERIFY(first.waitForFinished(3 * Waits::ReplyMs));
    const QString said = QString::fromUtf8(first.readAllStandardOutput() + first.readAllStandardError());
    QVERIFY2(first.exitStatus() == QProcess::NormalExit && first.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains("start: Started.\n") && said.contains("VELDRIX IP generation completed successfully.\n"),
             qPrintable(said));
    QCOMPARE(QDir(folder.filePath("output")).entryList(QDir::Files, QDir::Name), kGenerated);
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
    // Only the mark tells the program that nobody sees the X server.
    REQUIRE_XVFB();
    QFETCH(bool, marked);
    QFETCH(QString, script);
    QFETCH(bool, streamed);
    VirtualDisplay screen;
    QVERIFY2(screen.Start(), qPrintable(screen.Error()));
    QTemporaryDir folder;
    const QString path = WriteScript(folder, script);
    const Run run =
        RunProgram(screen.Environment(QProcessEnvironment::systemEnvironment(), marked), {"-ui_mode", "shell", "-source", path});
    QVERIFY2(run.finished, qPrintable(run.out + run.err));
    QTEST(run.code, "code");
    QCOMPARE(run.out.contains("out: seen\n"), streamed);
    QCOMPARE(run.err.contains("it broke\n"), streamed);
}

void UnseenShellRunTest::theExitsStatusWhereSomebodySees_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::newRow("gui mode") << QStringList{"-ui_mode", "gui"} << "puts one\nafter 1500\nexit 5\n" << 5;
    QTest::newRow("gui called in the shell mode") << QStringList{"-ui_mode", "shell"} << "gui\nexit 4\n" << 4;
}

void UnseenShellRunTest::theExitsStatusWhereSomebodySees()
{
    // On a display that is not marked, the script's exit closes the main window; the status it
    // asked for is the program's, as in the shell mode: the window's close must not turn it to 0.
    // Programs side by side on one display, each with a guard of its own (its temporary folder),
    // keep the display busy, where a quit queued by the close can come first.
    REQUIRE_XVFB();
    QFETCH(QStringList, mode);
    QFETCH(QString, script);
    QFETCH(int, code);
    VirtualDisplay screen;
    QVERIFY2(screen.Start(), qPrintable(screen.Error()));
    constexpr int kSideBySide = 4;
    for (int round = 0; round < kFewRepeats; ++round) {
        QTemporaryDir folder;
        const QString path = WriteScript(folder, script);
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int i = 0; i < kSideBySide; ++i) {
            QProcessEnvironment environment = screen.Environment(OwnOffscreen(folder), false);
            const QString own = folder.filePath(QStringLiteral("tmp%1").arg(i));
            QVERIFY(QDir().mkpath(own));
            environment.insert("TMPDIR", own);
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->setProcessEnvironment(environment);
            programs.back()->start(kProgram, mode + QStringList{"-source", path});
        }
        for (int i = 0; i < kSideBySide; ++i) {
            QProcess &program = *programs.at(size_t(i));
            const bool finished = program.waitForFinished(Waits::ReplyMs);
            if (!finished)
                program.kill();
            const QString said = QStringLiteral("round %1, program %2: %3").arg(round).arg(i).arg(
                QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError()));
            QVERIFY2(finished && program.exitStatus() == QProcess::NormalExit, qPrintable(said));
            QVERIFY2(program.exitCode() == code, qPrintable(QStringLiteral("status %1, %2").arg(program.exitCode()).arg(said)));
        }
    }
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
        << kStandard << QString() << 1 << QStringList{"start: Started.\n"}
        << QStringList{"VELDRIX Dashboard: Quartus Standard builds the VELDRIX IP for Arria 10 devices only", refusal}
        << QStringList{} << kRepeats;
    // A run that has already failed when the script ends fails the script just the same.
    QTest::newRow("a refused generation the script waited for")
        << kStandard
        << QString("set_property context core_insertion.run_insertion\n"
                   "while {[get_property running]} { after 20 }\n"
                   "puts \"ended: [get_property status]\"\n")
        << 1 << QStringList{"ended: Quartus Standard builds the VELDRIX IP for Arria 10 devices only"}
        << QStringList{refusal} << QStringList{} << kFewRepeats;
    // The summary's box at the end goes to the standard error: the standard output is the script's.
    QTest::newRow("a generation")
        << kPro << QString() << 0 << QStringList{"start: Started.\n"}
        << QStringList{kSummary, "VELDRIX Dashboard: VELDRIX IP generation completed successfully.\n"} << kGenerated
        << kRepeats;
    // An exit does not wait: its status stands, whether the generation had failed by then or was
    // still going (then it is cancelled: see theScriptEndsTheRun).
    QTest::newRow("a refused generation, then exit")
        << kStandard << "exit 0\n" << 0 << QStringList{"start: Started.\n"} << QStringList{kSummary} << QStringList{}
        << kFewRepeats;
}

void UnseenShellRunTest::theProgramWaitsForTheGeneration()
{
    QFETCH(QString, installation);
    QFETCH(int, code);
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
        QVERIFY2(run.code == code, qPrintable(QStringLiteral("exit %1, %2").arg(run.code).arg(said)));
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

void UnseenShellRunTest::theProgramSaysWhatItWaitsFor()
{
    // A capture whose trigger never comes, left going at the script's plain end: the program waits
    // for it, and says once on the standard error what it waits for and how to end it.
    QTemporaryDir folder;
    const QProcessEnvironment environment = SampleRun(folder, kTriggerNeverComes, kOnSim);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, Filled(kShellOnSim, folder));
    QVERIFY(program.waitForStarted(Waits::ReplyMs));
    const QString notice = QStringLiteral("The script has ended; the program waits for the capture of \"main\", whose "
                                          "trigger has not come. To end it sooner, stop the capture in the script "
                                          "(stop_capture) or send the program SIGTERM.\n");
    QString err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            err += QString::fromUtf8(program.readAllStandardError());
            return err.contains(notice) || program.state() == QProcess::NotRunning;
        },
        Waits::ReplyMs));
    QVERIFY2(program.state() == QProcess::Running, qPrintable(err));
    QCOMPARE(err.count(notice), 1);
    QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).contains(kWaitingForTrigger), qPrintable(err));
    program.kill();
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
}

void UnseenShellRunTest::aCaptureEndsAsItsBenchAndScriptSay_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QStringList>("absent");
    // The captures the unit's database holds at the end, at least and at most; -1: no database.
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    const QStringList started{"start: Started capture.\n"};
    const QString notice = QStringLiteral("whose trigger has not come");

    // The bench fails once the trigger has been awaited for a while (the simulated bench counts the
    // polls that found it awaited), after the script's end or while the script waits itself: the
    // capture ends as a failure that says why, and so does the run.
    const QStringList unplugged = kOnSim + QStringList{"VELDRIX_SIM_FAULT=unplug"};
    const QString disconnected = QStringLiteral("The capture of \"main\" ended with the status \"Aborted - Failed\": "
                                                "the probe was disconnected.\n");
    QTest::newRow("the probe pulled out while the trigger is awaited")
        << kTriggerNeverComesStarted << unplugged << 1 << started << QStringList{disconnected} << QStringList{} << -1 << -1;
    QTest::newRow("the link lost while the trigger is awaited")
        << kTriggerNeverComesStarted << kOnSim + QStringList{"VELDRIX_SIM_FAULT=link_lost"} << 1 << started
        << QStringList{"The capture of \"main\" ended with the status \"Aborted - Failed\": Upstream link lost.\n"
                       "Message id : 0x80020607\n"}
        << QStringList{} << -1 << -1;
    const QString waitsItself = QStringLiteral("for {set i 0} {$i < 1500 && ![string match Aborted* "
                                               "[get_capture_status]]} {incr i} {after 20}\n"
                                               "puts \"ended: [get_capture_status]\"\n");
    QTest::newRow("the probe pulled out while the script waits for the trigger")
        << kTriggerNeverComesStarted + waitsItself << unplugged << 1 << started + QStringList{"ended: Aborted - Failed\n"}
        << QStringList{disconnected} << QStringList{} << -1 << -1;
    // The box that says the probe is gone goes to the standard error, as every box nobody sees.
    QTest::newRow("the probe pulled out, the script waits until it is gone")
        << kTriggerNeverComesStarted + "while {[is_probe_connected]} { after 20 }\nputs {out: gone}\n" << unplugged << 1
        << started + QStringList{"out: gone\n"}
        << QStringList{disconnected, "VELDRIX Dashboard: The VELDRIX Probe has been disconnected!\n"}
        << QStringList{} << -1 << -1;

    // A run of captures whose triggers come one after the other, left going: nothing to tell, and
    // every capture is stored.
    const QString twenty = kCaptureReady + QStringLiteral("set_number_of_captures 20\n"
                                                          "puts \"start: [start_capture]\"\n");
    QTest::newRow("a run of captures whose triggers come")
        << twenty << kOnSim << 0 << QStringList{"start: Started capture.\n"} << QStringList{} << QStringList{notice}
        << 20 << 20;
    // Such a run ended by the script's exit or error is stopped, and keeps the captures it made.
    const QString oneStored =
        twenty + QStringLiteral("set captured 0\n"
                                "set stored 0\n"
                                "for {set i 0} {$i < 3000 && !$stored} {incr i} {\n"
                                "    set status [get_capture_status]\n"
                                "    if {$status in {Capturing {VELDRIX IP transferring}}} { set captured 1 }\n"
                                "    if {$captured && $status in {Prefetching {Waiting for trigger}}} {\n"
                                "        set stored 1\n"
                                "    } else {\n"
                                "        after 10\n"
                                "    }\n"
                                "}\n"
                                "puts \"stored: $stored\"\n");
    const QStringList next{"start: Started capture.\n", "stored: 1\n"};
    QTest::newRow("a run of captures ended by exit") << oneStored + "exit 3\n" << kOnSim << 3 << next << QStringList{}
                                                     << QStringList{"ended with the status"} << 1 << 19;
    QTest::newRow("a run of captures ended by an error")
        << oneStored + "error {it broke}\n" << kOnSim << 1 << next << QStringList{"it broke\n"}
        << QStringList{"ended with the status"} << 1 << 19;
}

void UnseenShellRunTest::aCaptureEndsAsItsBenchAndScriptSay()
{
    QFETCH(QString, script);
    QFETCH(QStringList, environment);
    QFETCH(int, fewest);
    QFETCH(int, most);
    QTemporaryDir folder;
    const Run run = RunProgram(SampleRun(folder, script, environment), Filled(kShellOnSim, folder), Waits::ReplyMs);
    CheckRowSaid(run, folder);
    if (QTest::currentTestFailed())
        return;

    const QString database = folder.filePath("demo/CU0.counters.sdf");
    if (fewest < 0) {
        QVERIFY2(!QFileInfo::exists(database), qPrintable(database));
        return;
    }
    QProcess dump;
    dump.start(QStringLiteral(VEL_BINARY_DIR "/bin/sdfdump"), {database});
    QVERIFY(dump.waitForFinished(Waits::ReplyMs));
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());
    QVERIFY2(text.contains("state: finished\n"), qPrintable(text + run.out + run.err));
    const QRegularExpressionMatch captures = QRegularExpression(QStringLiteral("\\n  captures (\\d+)\\n")).match(text);
    QVERIFY2(captures.hasMatch(), qPrintable(text));
    const int stored = captures.captured(1).toInt();
    QVERIFY2(stored >= fewest && stored <= most, qPrintable(QStringLiteral("%1 captures stored").arg(stored)));
}

void UnseenShellRunTest::closingTheWindowEndsTheRunFirst()
{
    // The main window shown on a display somebody may see; its console's exit closes it right
    // after the start, while the run goes on: the run is cancelled, and says so in the project
    // log, before the window goes.
    REQUIRE_XVFB();
    VirtualDisplay screen;
    QVERIFY2(screen.Start(), qPrintable(screen.Error()));
    for (int i = 0; i < kRepeats; ++i) {
        QTemporaryDir folder;
        const QString path = WriteScript(folder, "dialogs false\n" + GenerationScript(folder, kPro) + "exit\n");
        const Run run = RunProgram(screen.Environment(OwnOffscreen(folder), false), {"-ui_mode", "gui", "-source", path});
        QVERIFY2(run.finished, qPrintable(QStringLiteral("run %1:\n%2%3").arg(i).arg(run.out, run.err)));
        QCOMPARE(run.code, 0);
        QFile log(folder.filePath("project/c10.html"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains("Info : VELDRIX IP generation cancelled."), qPrintable(text));
    }
}

void UnseenShellRunTest::noDialogOpensWhereNobodySees_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("kept");

    // A generation started by the script: the summary of what the run will do, which only informs.
    QTest::newRow("the insertion summary")
        << GenerationScript(QStringLiteral("%folder%"), kPro) << kShell << 0 << QStringList{"start: Started.\n"}
        << kSummary << QStringList{};
    // The project names a VCD file for the unit's viewer whose signal database is already there: the
    // import asks before it replaces that file, and an export waits for the viewer meanwhile.
    QTest::newRow("the VCD import's overwrite question")
        << QStringLiteral("select_debugging_cu main\n"
                          "set_exportwave_outputfolder {%folder%}\n"
                          "set_exportwave_filename wave\n"
                          "set_exportwave_format comma_separated_value\n"
                          "puts \"export: [catch {export_wave} e] $e\"\n")
        << QStringList{"-ui_mode", "shell", "-project", "%folder%/viewer.vpj", "-source", "%script%"} << 0
        << QStringList{"export: 1 Failed to export the database.\nNo signal database is open.\n"}
        << QStringLiteral("Overwrite File: Are you sure you want to overwrite file %folder%/old.sdf?\n"
                          "Nobody can answer this dialog: No; the file is kept and nothing is imported.\n")
        << QStringList{"old.sdf"};
}

void UnseenShellRunTest::noDialogOpensWhereNobodySees()
{
    // A dialog that a script, a link, a tool or a timer reaches without a click does not open where
    // nobody sees it: it says once on the standard error what it would have asked and the answer
    // taken, one that changes and loses nothing, and the run ends. (The archive offer at link-up:
    // theScriptEndsTheRun.)
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, out);
    QFETCH(QString, dialog);
    QFETCH(QStringList, kept);
    QTemporaryDir folder;
    // The sample project whose unit "main" shows old.vcd, whose database old.sdf is there.
    QByteArray project = TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    project.replace(project.indexOf("<WaveViewer SdfFile=\"\"/>"), int(qstrlen("<WaveViewer SdfFile=\"\"/>")),
                    "<WaveViewer SdfFile=\"" + folder.filePath("old.vcd").toUtf8() + "\"/>");
    QVERIFY(TestFiles::Write(folder.filePath("viewer.vpj"), project));
    QVERIFY(QFile::copy(QStringLiteral(VEL_TEST_FIXTURES "/vcd/ghdl.vcd"), folder.filePath("old.vcd")));
    QVERIFY(TestFiles::Write(folder.filePath("old.sdf"), "a database the user keeps"));
    WriteScript(folder, Filled(script, folder));
    const Run run = RunProgram(OwnOffscreen(folder), Filled(arguments, folder), Waits::ReplyMs);
    const QString said = run.out + run.err;
    QVERIFY2(run.finished, qPrintable(said));
    QTEST(run.code, "code");
    for (const QString &text : out)
        QVERIFY2(run.out.contains(text), qPrintable(said));
    QVERIFY2(run.err.count(Filled(dialog, folder)) == 1, qPrintable(said));
    for (const QString &file : kept)
        QCOMPARE(TestFiles::Read(folder.filePath(file)), QByteArray("a database the user keeps"));
    ToolsLeftRunning(folder.filePath("standin.log"));
}

void UnseenShellRunTest::exitEndsTheRunWhileADialogIsOpen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("code");
    QTest::newRow("shell mode") << "shell" << 7;
    // The window's mode: the exit closes the window, and the program ends with the exit's status.
    QTest::newRow("gui mode") << "gui" << 7;
}

void UnseenShellRunTest::exitEndsTheRunWhileADialogIsOpen()
{
    // On a screen somebody may see, the archive offer opens when the link comes up, and nobody
    // answers it; the script's exit comes while it is open and ends the program all the same.
    REQUIRE_XVFB();
    QFETCH(QString, mode);
    VirtualDisplay screen;
    QVERIFY2(screen.Start(), qPrintable(screen.Error()));
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), folder.filePath("demo.vpj")));
    QVERIFY(WriteRegenerated(folder));
    // The script exits once the test has seen the link come up (the offer opens right after).
    WriteScript(folder, Filled("connect_probe\n"
                               "for {set i 0} {$i < 2500 && ![file exists {%folder%/go}]} {incr i} {after 20}\n"
                               "exit 7\n",
                               folder));
    QProcessEnvironment environment = screen.Environment(OwnOffscreen(folder), false);
    for (const QString &setting : Filled(kOnSim, folder))
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QStringList arguments = Filled(kRegenOnSim, folder);
    arguments[1] = mode;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, arguments);
    QVERIFY(program.waitForStarted(Waits::ReplyMs));
    const QString log = folder.filePath("regen.html");
    QVERIFY(QTest::qWaitFor([&] { return TestFiles::Read(log).contains("Connected to VELDRIX IP"); }, Waits::ReplyMs));
    QVERIFY(TestFiles::Write(folder.filePath("go"), QByteArray()));
    const bool finished = program.waitForFinished(Waits::ReplyMs);
    if (!finished) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    QVERIFY2(finished, "the program did not end while the dialog was open");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "code");
    // The offer was closed unanswered: the check went on, and no archive was restored.
    QVERIFY(TestFiles::Read(log).contains("VELDRIX IP revision : 0x0104."));
    QVERIFY(!TestFiles::Read(log).contains("Successfully restored archive"));
}

void UnseenShellRunTest::aScriptErrorSaysWhereItFailed_data()
{
    // The script, a second file beside it (%folder%/lib.tcl, none when empty), the command line,
    // and the whole standard error: the message, then where it failed, as tclsh says it.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");

    const QString top = "puts {out: one}\nset a 1\nerror {it broke}\nputs {out: after}\n";
    const QString topErr = "it broke\n    while executing\n\"error {it broke}\"\n    (file \"%script%\" line 3)\n";
    QTest::newRow("at the top of the script") << top << "" << kShell << topErr;
    QTest::newRow("gui mode: at the top of the script") << top << "" << kGui << topErr;
    const QString procedure = "proc check {v} {\n    if {$v > 1} {\n        error \"too big: $v\"\n    }\n}\n"
                              "check 1\ncheck 2\n";
    QTest::newRow("in a procedure")
        << procedure << "" << kShell
        << "too big: 2\n    while executing\n\"error \"too big: $v\"\"\n    (procedure \"check\" line 3)\n"
           "    invoked from within\n\"check 2\"\n    (file \"%script%\" line 7)\n";
    QTest::newRow("in a file the script sources")
        << "set here [file dirname [info script]]\nsource [file join $here lib.tcl]\n"
        << "proc f {} { return 1 }\nnothing_here\n" << kShell
        << "invalid command name \"nothing_here\"\n    while executing\n\"nothing_here\"\n"
           "    (file \"%folder%/lib.tcl\" line 2)\n    invoked from within\n"
           "\"source [file join $here lib.tcl]\"\n    (file \"%script%\" line 2)\n";
    // The script runs as tclsh runs it, not as a "source" command: an error return at its top
    // names its command and line, and an error in the body of a command at its top keeps that
    // command's frame.
    QTest::newRow("an error return at the top of the script")
        << "puts {out: one}\nreturn -code error \"bad input\"\nputs {out: after}\n" << "" << kShell
        << "bad input\n    while executing\n\"return -code error \"bad input\"\"\n    (file \"%script%\" line 2)\n";
    QTest::newRow("in the body of an if at the top of the script")
        << "set a 1\nif {$a} {\n    error {it broke}\n}\nputs {out: after}\n" << "" << kShell
        << "it broke\n    while executing\n\"error {it broke}\"\n    invoked from within\n"
           "\"if {$a} {\n    error {it broke}\n}\"\n    (file \"%script%\" line 2)\n";
    // A command of the program's refused in a procedure of the pack: its message, then the pack's
    // procedure and the script's line.
    QTest::newRow("a refused command of the pack")
        << "puts {out: asking}\nopen_project {%folder%/none.vpj}\n" << "" << kShell
        << "~Failed to load project file '%folder%/none.vpj': Failed to open project file in read mode. No such file "
           "or directory.\nMessage id : 0x80010002\n    while executing\n"
           "\"execute open $path\"\n    (procedure \"open_project\" line 3)\n    invoked from within\n"
           "\"open_project {%folder%/none.vpj}\"\n    (file \"%script%\" line 2)\n";
}

void UnseenShellRunTest::aScriptErrorSaysWhereItFailed()
{
    QFETCH(QString, script);
    QFETCH(QString, library);
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QTemporaryDir folder;
    const QString path = WriteScript(folder, Filled(script, folder));
    if (!library.isEmpty()) {
        QFile file(folder.filePath("lib.tcl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(library.toUtf8());
    }
    const Run run = RunProgram(OwnOffscreen(folder), Filled(arguments, folder), Waits::ReplyMs);
    QVERIFY2(run.finished, qPrintable(run.out + run.err));
    QCOMPARE(run.code, 1);
    const QString expected = Filled(err, folder);
    if (expected.startsWith('~'))
        QVERIFY2(run.err.contains(expected.mid(1)), qPrintable(run.err));
    else
        QCOMPARE(run.err, expected);
    QVERIFY2(!run.out.contains("out: after"), qPrintable(run.out));

    // A script of plain Tcl fails under tclsh with the same words.
    if (expected.startsWith('~'))
        return;
    const QString tclsh = QStandardPaths::findExecutable("tclsh");
    if (tclsh.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("tclsh is missing");
        QSKIP("tclsh is missing");
    }
    QProcess shell;
    shell.start(tclsh, {path});
    QVERIFY(shell.waitForFinished(Waits::ReplyMs));
    QCOMPARE(QString::fromUtf8(shell.readAllStandardError()), run.err);
}

void UnseenShellRunTest::aMissingOutputFolderIsMadeHoweverTheScriptRuns_data()
{
    QTest::addColumn<QString>("before");
    // What the standard error says of the question, or nothing with boxes switched off.
    QTest::addColumn<QString>("said");
    QTest::newRow("boxes switched off") << "dialogs false\n" << QString();
    QTest::newRow("nobody sees the box")
        << QString() << "Output Folder Doesn't Exist.: Output folder \"%folder%/new/output\" doesn't exist.\n\n"
                        "Press Yes to create the folder and continue.\nPress No to abort.\n"
                        "Nobody can answer this box: it took Yes.\n";
}

void UnseenShellRunTest::aMissingOutputFolderIsMadeHoweverTheScriptRuns()
{
    // The same script generates whichever way it is run: the folder that is not there yet is made,
    // and the core written into it.
    QFETCH(QString, before);
    QFETCH(QString, said);
    for (int i = 0; i < kFewRepeats; ++i) {
        QTemporaryDir folder;
        const QString output = folder.filePath("new/output");
        const QString script = GenerationScript(folder, kPro)
                                   .replace(QStringLiteral("set_output_folder {%1}").arg(folder.filePath("output")),
                                            QStringLiteral("set_output_folder {%1}").arg(output));
        QVERIFY(script.contains(output));
        const QString path = WriteScript(folder, before + script);
        const Run run = RunProgram(OwnOffscreen(folder), {"-ui_mode", "shell", "-source", path});
        const QString text = QStringLiteral("run %1:\n%2%3").arg(i).arg(run.out, run.err);
        QVERIFY2(run.finished && run.code == 0, qPrintable(text));
        QVERIFY2(run.out.contains("start: Started.\n"), qPrintable(text));
        if (!said.isEmpty())
            QVERIFY2(run.err.count(Filled(said, folder)) == 1, qPrintable(text));
        QCOMPARE(QDir(output).entryList(QDir::Files, QDir::Name), kGenerated);
    }
}

QTEST_GUILESS_MAIN(UnseenShellRunTest)
#include "tst_UnseenShellRun.moc"
