// SIGTERM, SIGINT and SIGHUP end the program (as a job scheduler, a terminal or kill does): what it
// runs is stopped, every outside tool it started ends with the processes that tool started, its
// work folder goes, the standard error says what was stopped, and the status is 128 + the signal,
// also while the program waits on work that does not end by itself.

#include "SimCaptureScripts.h"

#include "app/shutdown/SignalExit.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/InsertionTestProject.h"
#include "project/CfgDB.h"
#include "support/Processes.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"
#include "support/WaitVerify.h"
#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");

// The program runs of a signal that must all end alike.
constexpr int kRepeats = 4;

// Where nobody sees, with settings, IP cache and temporary folder of the run's own (TMPDIR: the
// work folder is made there), and the stand-ins logging to <folder>/standin.log.
QProcessEnvironment RunEnvironment(const QTemporaryDir &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    environment.remove("VELDRIX_STANDIN_EDITION");
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
        const QString path = folder.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        environment.insert(name, path);
    }
    environment.insert("VELDRIX_STANDIN_LOG", folder.filePath("standin.log"));
    return environment;
}

// A Cyclone 10 project of the RTL flow in <folder>/p.vpj, generated with the Quartus Pro stand-ins.
QString WriteProject(const QTemporaryDir &folder)
{
    CfgDB project;
    project.SetVendorName(QLatin1String(ProductInfo::VendorEdition));
    const QString tools = QuartusStandIns::Root() + QStringLiteral("/pro/quartus/bin64");
    InsertionTestProject::MakeCyclone10Run(project, folder.filePath("output"), tools);
    QDir().mkpath(folder.filePath("output"));
    const QString file = folder.filePath("p.vpj");
    return project.WriteProjectFile(file) == 0 ? file : QString();
}

struct Ending
{
    bool finished = false;
    int code = -1;
    QString err;
};

// Sends the signal to the running program and waits for its end.
Ending Signal(QProcess &program, int signal)
{
    Ending ending;
    if (::kill(pid_t(program.processId()), signal) != 0)
        return ending;
    ending.finished = program.waitForFinished(Waits::ReplyMs);
    if (!ending.finished) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    } else if (program.exitStatus() == QProcess::NormalExit) {
        ending.code = program.exitCode();
    }
    ending.err = QString::fromLocal8Bit(program.readAllStandardError());
    return ending;
}

QStringList WorkFolders(const QTemporaryDir &folder)
{
    return QDir(folder.filePath("tmpdir")).entryList({"VeldrixDashboard-*"}, QDir::AllEntries | QDir::Hidden);
}

} // namespace

class SignalExitTest : public QObject
{
    Q_OBJECT

private slots:
    void theReportSaysWhatWasStopped_data();
    void theReportSaysWhatWasStopped();
    void aSignalDuringAGenerationEndsItsTools_data();
    void aSignalDuringAGenerationEndsItsTools();
    void aSignalWhileTheScriptWaits();
    void aSignalEndsTheWaitForACapture_data();
    void aSignalEndsTheWaitForACapture();
    void aSignalDuringTheVersionCheck();
};

void SignalExitTest::theReportSaysWhatWasStopped_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QList<qint64>>("pids");
    QTest::addColumn<bool>("folderKept");
    QTest::addColumn<QString>("report"); // %1: the folder
    QTest::newRow("nothing") << QStringList{} << QList<qint64>{} << false << "Ended by SIGTERM: nothing was running.";
    QTest::newRow("a generation, its tool and folder")
        << QStringList{"the VELDRIX IP generation"} << QList<qint64>{42} << false
        << "Ended by SIGTERM: stopped the VELDRIX IP generation and the tool quartus_sh (process 42); removed the "
           "work folder %1.";
    QTest::newRow("two tools and a capture, a folder left")
        << QStringList{"the VELDRIX IP generation", "the capture of \"main\" (Waiting for trigger)"}
        << QList<qint64>{7, 8} << true
        << "Ended by SIGTERM: stopped the VELDRIX IP generation, the capture of \"main\" (Waiting for trigger), the "
           "tool quartus_sh (process 7) and the tool quartus_sh (process 8); could not remove the work folder %1.";
}

void SignalExitTest::theReportSaysWhatWasStopped()
{
    QFETCH(QStringList, runs);
    QFETCH(QList<qint64>, pids);
    QFETCH(bool, folderKept);
    QList<ToolProcess::Running> tools;
    for (qint64 pid : pids)
        tools.append({QStringLiteral("quartus_sh"), pid});
    QTemporaryDir kept;
    const QString folder = folderKept ? kept.path() : kept.filePath("gone");
    const QStringList folders = pids.isEmpty() ? QStringList{} : QStringList{folder};
    QFETCH(QString, report);
    QCOMPARE(SignalExit::Report(QStringLiteral("SIGTERM"), runs, tools, folders),
             report.contains(QLatin1String("%1")) ? report.arg(folder) : report);
}

void SignalExitTest::aSignalDuringAGenerationEndsItsTools_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
}

void SignalExitTest::aSignalDuringAGenerationEndsItsTools()
{
    // The synthesis tool hangs with a helper process of its own; the script has left the
    // generation going, and the program waits for it.
    QFETCH(int, signal);
    QFETCH(QString, name);
    for (int i = 0; i < kRepeats; ++i) {
        QTemporaryDir folder;
        const QString project = WriteProject(folder);
        QVERIFY(!project.isEmpty());
        const QString script = folder.filePath("x.tcl");
        QVERIFY(TestFiles::Write(script, QStringLiteral("set_quartus_installation_folder {%1}\n"
                                                        "puts \"start: [start_insertion]\"\n")
                                             .arg(QuartusStandIns::Root() + "/pro/quartus/bin64")
                                             .toUtf8()));
        QProcessEnvironment environment = RunEnvironment(folder);
        environment.insert("VELDRIX_STANDIN_QUARTUS_SH", "hangtree");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(kProgram, {"-ui_mode", "shell", "-project", project, "-source", script});
        QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));

        const QString log = folder.filePath("standin.log");
        VEL_WAIT_VERIFY2(!QuartusStandIns::Starts(QuartusStandIns::ReadLog(log), "quartus_sh-helper").isEmpty(),
                         qPrintable(QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError())),
                         Waits::ReplyMs);
        const QList<QuartusStandIns::Call> calls = QuartusStandIns::ReadLog(log);
        const QuartusStandIns::Call tool = QuartusStandIns::Starts(calls, "quartus_sh").last();
        const QuartusStandIns::Call helper = QuartusStandIns::Starts(calls, "quartus_sh-helper").first();
        QCOMPARE(tool.args.value(0), QStringLiteral("-t"));
        // The tool runs in the "quartus" folder of the work folder.
        const QString work = QFileInfo(tool.cwd).absolutePath();
        QCOMPARE(WorkFolders(folder), QStringList{QFileInfo(work).fileName()});

        const Ending ending = Signal(program, signal);
        const QString said = QStringLiteral("run %1:\n%2").arg(i).arg(ending.err);
        QVERIFY2(ending.finished, qPrintable(said));
        QVERIFY2(ending.code == 128 + signal, qPrintable(said));
        QVERIFY2(ending.err.contains(QStringLiteral("Ended by %1: stopped the VELDRIX IP generation and the tool "
                                                    "quartus_sh (process %2); removed the work folder %3.\n")
                                         .arg(name)
                                         .arg(tool.pid)
                                         .arg(work)),
                 qPrintable(said));
        QVERIFY(Processes::Ended(tool.pid));
        VEL_WAIT_VERIFY2(Processes::Ended(helper.pid), qPrintable(said), Processes::EndsWithinMs);
        QVERIFY2(WorkFolders(folder).isEmpty(), qPrintable(WorkFolders(folder).join(',')));
    }
}

void SignalExitTest::aSignalWhileTheScriptWaits()
{
    // A script that waits, nothing else running: the program ends at once, and says it stopped the
    // script.
    QTemporaryDir folder;
    const QString script = folder.filePath("x.tcl");
    QVERIFY(TestFiles::Write(script, "close [open [file join [file dirname [info script]] waiting] w]\n"
                                     "after 600000\n"));
    QProcess program;
    program.setProcessEnvironment(RunEnvironment(folder));
    program.start(kProgram, {"-ui_mode", "shell", "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    VEL_WAIT_VERIFY(QFileInfo::exists(folder.filePath("waiting")), Waits::ReplyMs);
    const Ending ending = Signal(program, SIGTERM);
    QVERIFY2(ending.finished, qPrintable(ending.err));
    QCOMPARE(ending.code, 143);
    QCOMPARE(ending.err, QStringLiteral("Ended by SIGTERM: stopped the script \"%1\".\n").arg(script));
}

void SignalExitTest::aSignalEndsTheWaitForACapture_data()
{
    // The script's last lines, once its capture waits for a trigger that never comes; what the
    // standard error says before the program is sent the signal.
    // What the signal stopped (%1: the script).
    QTest::addColumn<QString>("lastLines");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("stopped");
    QTest::newRow("the script waits") << "close [open [file join [file dirname [info script]] waiting] w]\n"
                                         "after 600000\n"
                                      << QString()
                                      << "the script \"%1\" and the capture of \"main\" (Waiting for trigger)";
    QTest::newRow("the script has ended") << QString()
                                          << "The script has ended; the program waits for the capture of \"main\""
                                          << "the capture of \"main\" (Waiting for trigger)";
}

void SignalExitTest::aSignalEndsTheWaitForACapture()
{
    // The sample project on the simulated bench: the capture is stopped, and the status is still
    // the signal's, not the stopped capture's.
    QFETCH(QString, lastLines);
    QFETCH(QString, waiting);
    QTemporaryDir folder;
    const QString project = folder.filePath("demo.vpj");
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
    const QString script = folder.filePath("x.tcl");
    QVERIFY(TestFiles::Write(script, (SimCaptureScripts::kTriggerNeverComes + lastLines).toUtf8()));
    QProcessEnvironment environment = RunEnvironment(folder);
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.insert("VELDRIX_SIM_PROJECT", project);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ui_mode", "shell", "-project", project, "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    const auto ended = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    });

    QString out;
    QString err;
    const auto waits = [&] {
        out += QString::fromUtf8(program.readAllStandardOutput());
        err += QString::fromUtf8(program.readAllStandardError());
        if (program.state() == QProcess::NotRunning || !out.contains(SimCaptureScripts::kWaitingForTrigger))
            return false;
        return waiting.isEmpty() ? QFileInfo::exists(folder.filePath("waiting")) : err.contains(waiting);
    };
    VEL_WAIT_VERIFY2(waits(), qPrintable(out + err), Waits::ReplyMs);
    const Ending ending = Signal(program, SIGTERM);
    const QString said = out + ending.err;
    QVERIFY2(ending.finished, qPrintable(said));
    QVERIFY2(ending.code == 143, qPrintable(QStringLiteral("status %1\n").arg(ending.code) + said));
    QFETCH(QString, stopped);
    if (stopped.contains("%1"))
        stopped = stopped.arg(script);
    QVERIFY2(ending.err.contains(QStringLiteral("Ended by SIGTERM: stopped %1.\n").arg(stopped)), qPrintable(said));
}

void SignalExitTest::aSignalDuringTheVersionCheck()
{
    // The program's version check asks a server that takes the request and never answers; a signal
    // then ends the program at once, and the check leaves nothing in the temporary folder.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int asked = 0;
    connect(&server, &QTcpServer::newConnection, this, [&server, &asked] {
        while (server.nextPendingConnection())
            ++asked;
    });
    QTemporaryDir folder;
    const QString script = folder.filePath("x.tcl");
    QVERIFY(TestFiles::Write(script, "close [open [file join [file dirname [info script]] waiting] w]\n"
                                     "after 600000\n"));
    QProcessEnvironment environment = RunEnvironment(folder);
    environment.insert("VELDRIX_VERSION_URL", QStringLiteral("http://127.0.0.1:%1/versions.xml").arg(server.serverPort()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ui_mode", "shell", "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    const auto ended = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    });
    VEL_WAIT_VERIFY2(QFileInfo::exists(folder.filePath("waiting")) && asked == 1, "the script or the check did not start",
                     Waits::ReplyMs);
    const Ending ending = Signal(program, SIGTERM);
    QVERIFY2(ending.finished, qPrintable(ending.err));
    QCOMPARE(ending.code, 143);
    QCOMPARE(ending.err, QStringLiteral("Ended by SIGTERM: stopped the script \"%1\".\n").arg(script));
    const QStringList left = QDir(folder.filePath("tmpdir")).entryList({"VeldrixDashboard*"}, QDir::AllEntries | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
}

QTEST_GUILESS_MAIN(SignalExitTest)
#include "tst_SignalExit.moc"
