// The sample project ./run.sh opens: a working copy below the build folder, made once and then
// kept with the user's changes, so that the program's files (the project's log beside the project,
// its captures) never land in the checkout. run.sh itself is started with a stand-in program
// (VEL_RUN_PROGRAM: nothing is set up or built) that tells what it was given.

#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString kScript = QStringLiteral(VEL_SOURCE_DIR "/scripts/sample-project.sh");
const QString kSample = QStringLiteral(VEL_SOURCE_DIR "/examples/demo");
const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");
const QString kRun = QStringLiteral(VEL_SOURCE_DIR "/run.sh");

// Prints the simulator switch it was started with, then its arguments, one a line.
const char *const kStandIn = "#!/bin/sh\n"
                             "printf 'VELDRIX_USBHOST=%s\\n' \"${VELDRIX_USBHOST-unset}\"\n"
                             "printf '%s\\n' \"$@\"\n";

// The script's answer for the build folder, or an empty text when it failed.
QString WorkingCopy(const QString &build)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {kScript, build});
    if (!script.waitForFinished(Waits::ReplyMs) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0)
        return QString();
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

// Names and sizes of the files in a folder.
QStringList Listing(const QString &folder)
{
    QStringList list;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        list << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    return list;
}

} // namespace

class SampleWorkingCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void theCopyLiesInTheBuildFolderAndKeepsItsChanges();
    void theProgramWritesBesideTheCopyOnly();
    void runShStartsTheProgramOn_data();
    void runShStartsTheProgramOn();
    void runShWithoutADisplay_data();
    void runShWithoutADisplay();
};

void SampleWorkingCopyTest::theCopyLiesInTheBuildFolderAndKeepsItsChanges()
{
    QTemporaryDir build;
    const QString copy = WorkingCopy(build.path() + "/with space");
    QCOMPARE(copy, build.path() + "/with space/examples/demo/demo.vpj");
    QCOMPARE(TestFiles::Read(copy), TestFiles::Read(kSample + "/demo.vpj"));
    // The user's changes stay: a second start does not copy the sample over them.
    QVERIFY(TestFiles::Write(copy, "<Cfg/>"));
    QCOMPARE(WorkingCopy(build.path() + "/with space"), copy);
    QCOMPARE(TestFiles::Read(copy), QByteArray("<Cfg/>"));
    // Without a folder it says how it is called.
    QProcess bare;
    bare.start(QStringLiteral("bash"), {kScript});
    QVERIFY(bare.waitForFinished(Waits::ReplyMs));
    QVERIFY(bare.exitCode() != 0);
    QVERIFY(QString::fromUtf8(bare.readAllStandardError()).contains("usage"));
}

void SampleWorkingCopyTest::theProgramWritesBesideTheCopyOnly()
{
    const QStringList before = Listing(kSample);
    QTemporaryDir build;
    const QString copy = WorkingCopy(build.path());
    QVERIFY(!copy.isEmpty());
    const QString script = build.filePath("exit.tcl");
    QVERIFY(TestFiles::Write(script, "exit\n"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.remove("VELDRIX_SIM_PROJECT");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ui_mode", "shell", "-project", copy, "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    if (!program.waitForFinished(Waits::ReplyMs)) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The project's log went beside the copy; the checkout's sample folder is as it was.
    QVERIFY2(QFileInfo::exists(QFileInfo(copy).absolutePath() + "/demo.html"),
             qPrintable(QDir(QFileInfo(copy).absolutePath()).entryList().join(',')));
    QCOMPARE(Listing(kSample), before);
}

// What run.sh starts the program with. usbhost: the caller's VELDRIX_USBHOST (null: unset);
// pinned: the caller's VELDRIX_SIM_PROJECT ("mine" a project that exists, "gone" one that does
// not, empty: unset). In the expected lines %copy is the working copy, %mine the caller's project.
void SampleWorkingCopyTest::runShStartsTheProgramOn_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usbhost");
    QTest::addColumn<QString>("pinned");
    QTest::addColumn<QStringList>("expected");
    const QStringList copy{"VELDRIX_USBHOST=sim", "-project", "%copy"};
    QTest::newRow("no arguments: the working copy") << QStringList() << QString() << QString() << copy;
    QTest::newRow("simulator chosen: the working copy") << QStringList() << QString("sim") << QString() << copy;
    QTest::newRow("a pinned project") << QStringList() << QString() << QString("mine")
                                      << QStringList{"VELDRIX_USBHOST=sim", "-project", "%mine"};
    QTest::newRow("a pinned project that is gone: the working copy")
        << QStringList() << QString() << QString("gone") << copy;
    QTest::newRow("the caller's arguments alone")
        << QStringList{"-ui_mode", "shell", "-source", "a b.tcl"} << QString() << QString()
        << QStringList{"VELDRIX_USBHOST=sim", "-ui_mode", "shell", "-source", "a b.tcl"};
    QTest::newRow("no probes: no project") << QStringList() << QString("") << QString()
                                           << QStringList{"VELDRIX_USBHOST="};
}

void SampleWorkingCopyTest::runShStartsTheProgramOn()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usbhost);
    QFETCH(QString, pinned);
    QFETCH(QStringList, expected);
    QTemporaryDir folder;
    const QString build = folder.filePath("build dir");
    const QString standIn = folder.filePath("program");
    QVERIFY(TestFiles::Write(standIn, kStandIn));
    QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString mine = folder.filePath("mine.vpj");
    QVERIFY(TestFiles::Write(mine, "<Cfg/>"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEL_RUN_PROGRAM", standIn);
    environment.insert("VEL_BUILD_DIR", build);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_USBHOST");
    environment.remove("VELDRIX_SIM_PROJECT");
    if (!usbhost.isNull())
        environment.insert("VELDRIX_USBHOST", usbhost);
    if (!pinned.isEmpty())
        environment.insert("VELDRIX_SIM_PROJECT", folder.filePath(pinned + ".vpj"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("bash"), QStringList{kRun} + arguments);
    QVERIFY(run.waitForFinished(Waits::ReplyMs));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());

    const QString copy = build + "/examples/demo/demo.vpj";
    expected.replaceInStrings("%copy", copy);
    expected.replaceInStrings("%mine", mine);
    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), expected);
    // The working copy is there when the program opens it, and holds the sample.
    if (expected.contains(copy))
        QCOMPARE(TestFiles::Read(copy), TestFiles::Read(kSample + "/demo.vpj"));
}

// run.sh on a machine without a display, starting the program itself (VEL_RUN_PROGRAM: nothing
// set up or built) on the virtual X server it starts, which nobody sees: the README's run command
// there says why nothing runs and ends, while a script of the command line runs.
void SampleWorkingCopyTest::runShWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments"); // %script%: a script that exits with 3
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("err");
    QTest::newRow("no arguments: the working copy")
        << QStringList() << 2
        << QStringList{"Nothing is left to run: no script (-source <file>) is given, and nobody sees the window.\n"
                       "The display is a virtual X server that nobody sees (VELDRIX_UNSEEN_DISPLAY=1), as ./run.sh "
                       "starts it on a machine without a display: run a script there, e.g. -ui_mode shell -source "
                       "<file>.\n",
                       "\nUsage:\n"};
    QTest::newRow("a script") << QStringList{"-ui_mode", "shell", "-source", "%script%"} << 3 << QStringList{};
}

void SampleWorkingCopyTest::runShWithoutADisplay()
{
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("xvfb-run is missing");
        QSKIP("xvfb-run is missing");
    }
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, err);
    QTemporaryDir folder;
    const QString script = folder.filePath("exit.tcl");
    QVERIFY(TestFiles::Write(script, "exit 3\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELDRIX_UNSEEN_DISPLAY",
                             "VELDRIX_UNSEEN_WINDOW", "VELDRIX_USBHOST", "VELDRIX_SIM_PROJECT"})
        environment.remove(name);
    environment.insert("VEL_RUN_PROGRAM", kProgram);
    environment.insert("VEL_BUILD_DIR", folder.filePath("build"));
    // A single-instance guard of the run's own.
    QVERIFY(QDir().mkpath(folder.filePath("tmp")));
    environment.insert("TMPDIR", folder.filePath("tmp"));
    // In a process group of its own (setsid, not a group leader, runs it in place), so that a run
    // that hangs ends with the virtual X server and the program it started.
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("setsid"),
              QStringList{"bash", kRun} + arguments.replaceInStrings("%script%", script));
    const bool finished = run.waitForFinished(Waits::ReplyMs);
    if (!finished) {
        ::kill(-pid_t(run.processId()), SIGKILL);
        run.waitForFinished(Waits::ReplyMs);
    }
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString said = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(finished, qPrintable(out + said));
    QTEST(run.exitCode(), "code");
    for (const QString &text : err)
        QVERIFY2(said.contains(text), qPrintable(said));
    if (err.isEmpty())
        QVERIFY2(!said.contains("Nothing is left to run"), qPrintable(said));
    QVERIFY2(!out.contains("Nothing is left to run"), qPrintable(out));
}

QTEST_GUILESS_MAIN(SampleWorkingCopyTest)
#include "tst_SampleWorkingCopy.moc"
