#include "app/SingleInstanceGuard.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");

// The usage text as "-help" prints it (followed there by an empty line).
QString Usage()
{
    QProcess program;
    program.start(kProgram, {"-help"});
    if (!program.waitForFinished(Waits::ReplyMs))
        return QStringLiteral("<no usage printed>");
    return QString::fromLocal8Bit(program.readAllStandardOutput()).chopped(1);
}

// A shell-mode run where nobody sees, on the project, of a script in the folder that leaves the
// file "ran" beside itself and ends with the command given.
struct ProjectRun
{
    bool ended = false;
    int code = -1;
    QString err;
};

ProjectRun RunOnProject(const QTemporaryDir &folder, const QString &project, const QByteArray &end)
{
    ProjectRun run;
    const QString script = folder.filePath("x.tcl");
    if (!TestFiles::Write(script, "close [open [file join [file dirname [info script]] ran] w]\n" + end + "\n"))
        return run;
    QProcess program;
    program.start(kProgram, {"-ui_mode", "shell", "-project", project, "-source", script});
    run.ended = program.waitForFinished(Waits::ReplyMs) && program.exitStatus() == QProcess::NormalExit;
    run.code = program.exitCode();
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void aRefusedCommandLineOpensNothing();
    void noScreenToShowOnIsSaid();
    void shellModeSourcesAScript();
    void aProjectThatCannotBeOpenedEndsTheRun_data();
    void aProjectThatCannotBeOpenedEndsTheRun();
    void whatAProjectCannotKeepIsSaid();
    void filesAreTakenFromTheStartFolder();
    void aValueNamesTheFileTheShellOpens_data();
    void aValueNamesTheFileTheShellOpens();
    void theProgramsPathIsNoOption();
};

void TestCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("keepsRunning");
    QTest::addColumn<int>("code");
    // On the standard error; %1 stands for the usage text.
    QTest::addColumn<QString>("error");

    const QString version = QStringLiteral("VELDRIX Dashboard for Zevod v1.10.3\n");
    QTest::newRow("version") << QStringList{"-version"} << version << true << false << 0 << QString();
    QTest::newRow("usage") << QStringList{"-help"}
                           << QStringLiteral("\nVersion:\n  VELDRIX Dashboard for Zevod v1.10.3\n"
                                             "\nUsage:\n"
                                             "  VeldrixDashboard [-h] [-help] [-ui_mode <arg>]\n")
                           << false << false << 0 << QString();
    // Where nobody sees, a window with no script to run would only wait to be killed: the program
    // ends at once and says why, with the usage.
    const QString nothingToRun =
        "Nothing is left to run: no script (-source <file>) is given, and nobody sees the window.\n%1";
    QTest::newRow("no options") << QStringList{} << QString() << true << false << 2 << nothingToRun;
    QTest::newRow("a project alone") << QStringList{"-project", "p.vpj"} << QString() << true << false << 2
                                     << nothingToRun;
    QTest::newRow("the gui mode alone") << QStringList{"-ui_mode", "gui"} << QString() << true << false << 2
                                        << nothingToRun;
    // A window nobody sees that is asked for runs (and takes the single-instance guard).
    QTest::newRow("no options, a window nobody sees asked for")
        << QStringList{} << QString() << true << true << 0 << QString();
    // One argument holding a whole option line, with an empty word where the script would be.
    QTest::newRow("one quoted argument") << QStringList{"-source  -version"} << QString() << true << false << 2
                                         << "Missing value for argument \"-source\".\n%1";
    // A command line the parser could not read ends the program at once: what it could not read
    // and the usage go to the standard error, and the status is 2.
    QTest::newRow("an invalid mode") << QStringList{"-ui_mode", "foo"} << QString() << true << false << 2
                                     << "Value \"foo\" is not valid for argument \"-ui_mode\".\n%1";
    QTest::newRow("a mode in capitals") << QStringList{"-source", "a.tcl", "-ui_mode", "GUI"} << QString() << true
                                        << false << 2 << "Value \"GUI\" is not valid for argument \"-ui_mode\".\n%1";
    QTest::newRow("no mode") << QStringList{"-ui_mode"} << QString() << true << false << 2
                             << "Missing value for argument \"-ui_mode\".\n%1";
    QTest::newRow("no script") << QStringList{"-ui_mode", "shell", "-source"} << QString() << true << false << 2
                               << "Missing value for argument \"-source\".\n%1";
    QTest::newRow("no project") << QStringList{"-project"} << QString() << true << false << 2
                                << "Missing value for argument \"-project\".\n%1";
    // An empty or blank value is as missing as none, and the option after it is not lost in it:
    // the program does not open a window nobody sees and run on without its script.
    QTest::newRow("an empty mode") << QStringList{"-ui_mode", "", "-source", "exit3.tcl"} << QString() << true
                                   << false << 2 << "Missing value for argument \"-ui_mode\".\n%1";
    QTest::newRow("an empty script") << QStringList{"-source", "", "-ui_mode", "shell"} << QString() << true
                                     << false << 2 << "Missing value for argument \"-source\".\n%1";
    QTest::newRow("a blank project") << QStringList{"-project", " ", "-ui_mode", "shell", "-source", "x.tcl"}
                                     << QString() << true << false << 2
                                     << "Missing value for argument \"-project\".\n%1";
    QTest::newRow("an option in place of the script")
        << QStringList{"-source", "-ui_mode", "shell"} << QString() << true << false << 2
        << "Missing value for argument \"-source\".\n%1";
    // Nobody sees the offscreen console: the shell mode has nothing to run without a script.
    QTest::newRow("shell mode without a script")
        << QStringList{"-ui_mode", "shell"} << QString() << true << false << 2
        << "The shell mode needs a script (-source <file>) where nobody sees its console: nothing can be typed "
           "into it.\n";
    // The address and the port take their values as the other options do.
    QTest::newRow("an option in place of the port")
        << QStringList{"-port_nr", "-source", "x.tcl"} << QString() << true << false << 2
        << "Missing value for argument \"-port_nr\".\n%1";
    QTest::newRow("no address") << QStringList{"-ui_mode", "shell", "-source", "x.tcl", "-ip_addr"} << QString()
                                << true << false << 2 << "Missing value for argument \"-ip_addr\".\n%1";
    // A port is a number from 1 to 65535.
    for (const char *port : {"abc", "0"})
        QTest::newRow(qPrintable(QStringLiteral("port %1").arg(port)))
            << QStringList{"-port_nr", port, "-source", "x.tcl"} << QString() << true << false << 2
            << QStringLiteral("Invalid value \"%1\" for argument \"-port_nr\": a port is a number from 1 to 65535.\n")
                       .arg(port) +
                   "%1";
    // An option given again is named with the value taken: the earlier one is lost.
    QTest::newRow("a mode given twice beside the version")
        << QStringList{"-version", "-ui_mode", "shell", "-ui_mode", "gui"} << version << true << false << 0
        << "Argument \"-ui_mode\" is given more than once: only its last value \"gui\" is taken.\n";
    QTest::newRow("a project given twice, nothing to run")
        << QStringList{"-project", "a.vpj", "-project", "b.vpj"} << QString() << true << false << 2
        << "Argument \"-project\" is given more than once: only its last value \"b.vpj\" is taken.\n" + nothingToRun;
    // A word that is no option is named.
    QTest::newRow("a long help option") << QStringList{"--help"} << QString() << true << false << 2
                                        << "Argument \"--help\" is not an option and is ignored.\n" + nothingToRun;
    QTest::newRow("long options") << QStringList{"--ui_mode", "shell", "--source", "x.tcl"} << QString() << true
                                  << false << 2
                                  << "Argument \"--ui_mode\" is not an option and is ignored.\n"
                                     "Argument \"shell\" is not an option and is ignored.\n"
                                     "Argument \"--source\" is not an option and is ignored.\n"
                                     "Argument \"x.tcl\" is not an option and is ignored.\n" +
                                         nothingToRun;
    QTest::newRow("a mistyped option in the shell mode")
        << QStringList{"-ui_mode", "shell", "-sourc", "x.tcl"} << QString() << true << false << 2
        << "Argument \"-sourc\" is not an option and is ignored.\n"
           "Argument \"x.tcl\" is not an option and is ignored.\n"
           "The shell mode needs a script (-source <file>) where nobody sees its console: nothing can be typed "
           "into it.\n";
    QTest::newRow("a word beside the version") << QStringList{"-version", "-verbose"} << version << true << false << 0
                                               << "Argument \"-verbose\" is not an option and is ignored.\n%1";
}

void TestCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QFETCH(bool, exact);
    QFETCH(bool, keepsRunning);
    QFETCH(QString, error);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's plugin tracing goes through the message handler, which drops it.
    environment.insert("QT_DEBUG_PLUGINS", "1");
    // A run that keeps its window asks for one nobody sees; the others must not lean on it.
    if (keepsRunning)
        environment.insert("VELDRIX_UNSEEN_WINDOW", "1");
    else
        environment.remove("VELDRIX_UNSEEN_WINDOW");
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
        QTEST(program.exitCode(), "code");
    }
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (exact)
        QCOMPARE(out, printed);
    else
        QVERIFY2(out.startsWith(printed), qPrintable(out));
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             error.contains("%1") ? error.arg(Usage()) : error);
}

void TestCommandLine::aRefusedCommandLineOpensNothing()
{
    // The project before the invalid mode was read, but it is not opened: its log does not start.
    QTemporaryDir folder;
    const QString project = folder.filePath("demo.vpj");
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
    QProcess program;
    program.start(kProgram, {"-project", project, "-ui_mode", "foo"});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"demo.vpj"});
}

void TestCommandLine::noScreenToShowOnIsSaid()
{
    // Started with no display and no platform named, the toolkit cannot start: the program ends
    // and says why instead of ending without a word.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ui_mode", "shell", "-source", "none.tcl"});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    QVERIFY(program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.contains("no Qt platform plugin could be initialized"), qPrintable(said));
}

void TestCommandLine::shellModeSourcesAScript()
{
    // The script's name holds a blank, brackets and a dollar sign: it is sourced as it is, and
    // nothing in its name runs. It writes the help listing and some replies, then ends the
    // program.
    QTemporaryDir folder;
    const QString script = folder.path() + "/t [x] $y.tcl";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("set f [open [file join [file dirname [info script]] out.txt] w]\n"
               "puts $f [help]\n"
               "puts $f \"history: [history]\"\n"
               "puts $f [set_property context project]\n"
               "puts $f [get_property context]\n"
               "puts $f [is_link_up]\n"
               "puts $f [catch {get_property nothing} m]\n"
               "puts $f $m\n"
               "puts $f [help nothing]\n"
               "close $f\n"
               "exit\n");
    file.close();

    // The temporary folder's entries, the single-instance guard's files left out.
    const auto entries = [] {
        QStringList names = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names = names.filter(QRegularExpression("^(?!qipc_)"));
        return names;
    };
    const QStringList before = entries();
    QProcess program;
    program.start(kProgram, {"-ui_mode", "shell", "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QFile out(folder.path() + "/out.txt");
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split('\n');
    // The help listing: one aligned line per procedure of the pack, sorted.
    const int listed = lines.indexOf(QRegularExpression("^history: "));
    QVERIFY(listed > 200);
    const QStringList listing = lines.mid(0, listed);
    QVERIFY(std::is_sorted(listing.begin(), listing.end()));
    const QString wave = "export_wave";
    QVERIFY(listing.contains(wave.leftJustified(listing.first().indexOf(" : ")) +
                             " : Executes wave export"));
    // The pack was loaded before the script ran and left no history behind.
    QCOMPARE(lines.mid(listed), (QStringList{"history: ", "project", "project", "false", "1",
                                             "Command 'get_property' is not supported for context "
                                             "'project.nothing'.",
                                             "*** Procedure does not exist", ""}));
    // The pack's temporary copy is gone with the program.
    QCOMPARE(entries(), before);
}

void TestCommandLine::aProjectThatCannotBeOpenedEndsTheRun_data()
{
    // What stands at the project's path: "file" with the content, "none", "folder", or "below a
    // file" (the path runs through a file).
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("reasons");
    const QByteArray sample = TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    QTest::newRow("missing") << "none" << QByteArray()
                             << QStringList{"Failed to open project file in read mode. No such file or directory.\n"
                                            "Message id : 0x80010002"};
    QTest::newRow("a folder") << "folder" << QByteArray()
                              << QStringList{"Failed to open project file in read mode. The path names a folder, not "
                                             "a file.\nMessage id : 0x80010002"};
    QTest::newRow("below a file") << "below a file" << QByteArray()
                                  << QStringList{"Failed to open project file in read mode. Not a directory.\n"};
    QTest::newRow("truncated") << "file" << sample.left(sample.size() / 2)
                               << QStringList{"Failed to read project file. ", " at line "};
    QTest::newRow("not XML") << "file" << QByteArray("this is no XML\n")
                             << QStringList{"Failed to read project file. ", " at line 1, column "};
    QTest::newRow("XML that is no project")
        << "file" << QByteArray("<html><body><p>x</p></body></html>\n")
        << QStringList{"Failed to read project file. The file is not a project file: its root element is <html>.\n"};
    QTest::newRow("of another vendor")
        << "file" << QByteArray(sample).replace("VendorName=\"Zevod\"", "VendorName=\"Other\"")
        << QStringList{"Failed to read project file. The project file is targeting Other FPGAs, but the application "
                       "is targeting Zevod FPGAs.\n"};
}

void TestCommandLine::aProjectThatCannotBeOpenedEndsTheRun()
{
    // Where nobody sees, a project the command line names and the program cannot open ends the
    // program before the script runs, saying why on the standard error, with the status 1.
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, reasons);
    QTemporaryDir folder;
    QString project = folder.filePath("p.vpj");
    if (kind == "file")
        QVERIFY(TestFiles::Write(project, content));
    else if (kind == "folder")
        QVERIFY(QDir(folder.path()).mkpath("p.vpj"));
    else if (kind == "below a file") {
        QVERIFY(TestFiles::Write(project, "x"));
        project += "/p.vpj";
    }
    const ProjectRun run = RunOnProject(folder, project, "exit");
    QVERIFY(run.ended);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("The project file \"%1\" could not be opened: ").arg(project)),
             qPrintable(run.err));
    for (const QString &reason : reasons)
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY2(!QFileInfo::exists(folder.filePath("ran")), "the script ran");
}

void TestCommandLine::whatAProjectCannotKeepIsSaid()
{
    // Where nobody sees, the project opens and the script runs, and what the device database does
    // not know of it is said on the standard error.
    QTemporaryDir folder;
    const QString project = folder.filePath("p.vpj");
    QVERIFY(TestFiles::Write(project, TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"))
                                          .replace("Family=\"Arria 10\"", "Family=\"Arria 99\"")));
    const ProjectRun run = RunOnProject(folder, project, "exit 4");
    QVERIFY(run.ended);
    QCOMPARE(run.code, 4);
    QVERIFY(QFileInfo::exists(folder.filePath("ran")));
    QCOMPARE(run.err,
             QStringLiteral("Warning : The family \"Arria 99\" of the project is not in the device database. "
                            "Please choose a family on the link configuration page.\n"));
}

void TestCommandLine::filesAreTakenFromTheStartFolder()
{
    // The program opens the project first and works in its folder from then on; the script named
    // beside it is still the one of the folder the program was started in.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("p") && QDir(folder.path()).mkpath("s"));
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), folder.filePath("p/p.vpj")));
    QVERIFY(TestFiles::Write(folder.filePath("s/x.tcl"),
                             "set f [open [file join [file dirname [info script]] ran] w]\n"
                             "puts $f [pwd]\nclose $f\nexit 3\n"));

    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.start(kProgram, {"-ui_mode", "shell", "-project", "p/p.vpj", "-source", "s/x.tcl"});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    const QString said = QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 3, qPrintable(said));
    // The script ran in the project's folder, whose log the opened project started.
    QCOMPARE(TestFiles::Read(folder.filePath("s/ran")).trimmed(), QDir(folder.filePath("p")).canonicalPath().toUtf8());
    QVERIFY(QFileInfo(folder.filePath("p/p.html")).isFile());
}

void TestCommandLine::aValueNamesTheFileTheShellOpens_data()
{
    // The start folder holds the scripts ":x.tcl" and "x.tcl", the project ":demo.vpj", the project
    // folder "p" (with p.vpj and a ":x.tcl" of its own) and the link "ln" to t/inner (t holds x.tcl).
    // Each script says who it is and ends the program with 3.
    // The folder holds " x.tcl" too. What ran (empty: nothing did), the status, and what the
    // standard error says (%here% is the start folder).
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("a script named with a colon")
        << QStringList{"-project", "p/p.vpj", "-source", ":x.tcl"} << "the start folder's :x.tcl" << 3 << QString();
    QTest::newRow("a project named with a colon")
        << QStringList{"-project", ":demo.vpj", "-source", "x.tcl"} << "the start folder's x.tcl" << 3 << QString();
    QTest::newRow("a script up from a linked folder")
        << QStringList{"-source", "ln/../x.tcl"} << "x.tcl beside the link's target" << 3 << QString();
    // The name as written: a blank is part of it, and a final "/" or a folder that is not there
    // names no file (Tcl would clean either into x.tcl).
    QTest::newRow("a script named with a blank before it")
        << QStringList{"-source", " x.tcl"} << "the start folder's ' x.tcl'" << 3 << QString();
    QTest::newRow("a script named with a final slash")
        << QStringList{"-source", "x.tcl/"} << QString() << 1
        << "The script \"%here%x.tcl/\" could not be read: Not a directory.\n";
    QTest::newRow("a script up from a folder that is not there")
        << QStringList{"-source", "none/../x.tcl"} << QString() << 1
        << "The script \"%here%none/../x.tcl\" could not be read: No such file or directory.\n";
    // Given twice, the last script runs, and the first one is said to be left out.
    QTest::newRow("a script given twice")
        << QStringList{"-source", ":x.tcl", "-source", "x.tcl"} << "the start folder's x.tcl" << 3
        << "Argument \"-source\" is given more than once: only its last value \"x.tcl\" is taken.\n";
}

void TestCommandLine::aValueNamesTheFileTheShellOpens()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    // (QTemporaryDir::filePath takes a name beginning with ":" for a resource and gives nothing.)
    const QString here = folder.path() + "/";
    const QString demo = QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj");
    QVERIFY(QDir(folder.path()).mkpath("p") && QDir(folder.path()).mkpath("t/inner"));
    QVERIFY(QFile::copy(demo, here + "p/p.vpj") && QFile::copy(demo, here + ":demo.vpj"));
    QVERIFY(QFile::link(folder.filePath("t/inner"), folder.filePath("ln")));
    const QString said = folder.filePath("ran");
    const auto script = [&said](const QString &who) {
        return QStringLiteral("set f [open {%1} w]\nputs $f {%2}\nclose $f\nexit 3\n").arg(said, who).toUtf8();
    };
    QVERIFY(TestFiles::Write(here + ":x.tcl", script("the start folder's :x.tcl")));
    QVERIFY(TestFiles::Write(folder.filePath("x.tcl"), script("the start folder's x.tcl")));
    QVERIFY(TestFiles::Write(here + " x.tcl", script("the start folder's ' x.tcl'")));
    QVERIFY(TestFiles::Write(here + "p/:x.tcl", script("the project folder's :x.tcl")));
    QVERIFY(TestFiles::Write(folder.filePath("t/x.tcl"), script("x.tcl beside the link's target")));

    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.start(kProgram, QStringList{"-ui_mode", "shell"} + arguments);
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    const QString onError = QString::fromLocal8Bit(program.readAllStandardError());
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput()) + onError;
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QFETCH(int, code);
    QVERIFY2(program.exitCode() == code, qPrintable(output));
    QTEST(QFileInfo::exists(said) ? QString::fromUtf8(TestFiles::Read(said)).trimmed() : QString(), "ran");
    QFETCH(QString, err);
    QCOMPARE(onError, err.replace("%here%", QDir(folder.path()).canonicalPath() + "/"));
}

void TestCommandLine::theProgramsPathIsNoOption()
{
    // The program installed in a folder whose name holds an option word runs its script: its path
    // is no option.
    QTemporaryDir folder;
    const QString installed = folder.filePath("x -version y");
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(QFile::link(kProgram, installed + "/VeldrixDashboard"));
    const QString script = folder.filePath("x.tcl");
    QVERIFY(TestFiles::Write(script, "puts ran\nexit 3\n"));
    QProcess program;
    program.start(installed + "/VeldrixDashboard", {"-ui_mode", "shell", "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 3, qPrintable(out));
    QVERIFY2(out.contains("ran\n") && !out.contains("v1.10.3"), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
