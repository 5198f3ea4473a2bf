#include "foundation/app/AppPersistentSettings.h"
#include "support/SocketTable.h"
#include "support/SystemCallFaults.h"
#include "support/Waits.h"
#include "vendortool/shell/ShellIntf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>

namespace {

const QString kToolFolder = QStringLiteral(VEL_SOURCE_DIR "/tools/standins/quartus/bin64");

// Takes the first argument of each recorded signal, which for Log is the message text, in the
// order of emission.
QStringList Texts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << args.at(0).toString();
    return texts;
}

} // namespace

// The private Vivado against its stand-in (tools/standins/quartus/bin64/vivado), which runs our
// start script under tclsh.
class TestShellIntf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startSendAndClose();
    void replies_data();
    void replies();
    void transcriptAndSourcedText();
    void aScriptTheDiskCutsShortIsNotSourced();
    void lineBreakIsNeverSent();
    void startArguments_data();
    void startArguments();
    void failuresEndWithoutHanging_data();
    void failuresEndWithoutHanging();
    void crashAndSilence();
    void missingExecutable();
    void aGivenToolFolderWinsOverTheDefault();
    void filterVersion_data();
    void filterVersion();
    void versions();

private:
    // The argument lists the stand-in was started with, one per run.
    QList<QStringList> StandInRuns() const;
    // One folder serves all tests and data rows, so whatever a test leaves in it is still there
    // for the next. Files that matter are removed before use.
    QTemporaryDir m_folder;
    QString m_log;
    // Only the hand-shake limit is changed, in init; the other timings keep their defaults.
    ShellIntf::Timings m_fast;
};

// QtTest calls this before each test function and each data row, so a test may change the setting
// or the environment without putting it back.
void TestShellIntf::init()
{
    AppPersistentSettings().setValue("Quartus/Path", kToolFolder);
    m_log = m_folder.path() + "/standin.log";
    // Without this, StandInRuns would also count the runs of earlier tests.
    QFile::remove(m_log);
    // The child process inherits the environment when it is started, so this must be set before
    // any Start or GetVivadoVersion.
    qputenv("VELDRIX_STANDIN_LOG", m_log.toLocal8Bit());
    qunsetenv("VELDRIX_STANDIN_VIVADO");
    m_fast.handshakeMs = Waits::ReplyMs;
}

void TestShellIntf::cleanup()
{
    qunsetenv("VELDRIX_STANDIN_VIVADO");
}

QList<QStringList> TestShellIntf::StandInRuns() const
{
    QList<QStringList> runs;
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    // Each line is a Tcl list: vivado argv {...} cwd ... pid ...
    static const QRegularExpression argv(QStringLiteral("^vivado argv \\{(.*)\\} cwd "));
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = argv.match(line);
        // The line "vivado argv {-mode tcl} cwd /x pid 7" gives the list -mode, tcl. A line of
        // another form is kept whole as one entry, so it still counts as a run and shows up in a
        // comparison.
        runs << (match.hasMatch() ? match.captured(1).split(' ') : QStringList{line});
    }
    return runs;
}

void TestShellIntf::startSendAndClose()
{
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QSignalSpy log(&shell, SIGNAL(Log(QString, uint, bool)));
    QStringList listening;
    // While Start waits for the hand-shake, its server is up: on the loopback address only.
    QTimer::singleShot(0, [&] {
        // This runs from the event loop inside Start, when the port is known and the server still
        // listens. If Start did not process events, the list would still be empty at the check
        // below.
        for (const SocketTable::Entry &entry : SocketTable::OnPort(false, shell.ServerPort()))
            listening << entry.local;
    });
    QCOMPARE(shell.Start(), 0);
    QCOMPARE(listening, QStringList({QStringLiteral("127.0.0.1:%1").arg(shell.ServerPort())}));
    // The port in this message belongs to the shell's own server, not to ShellIntf's server, whose
    // port is ServerPort().
    const QStringList connected = Texts(log).filter(QRegularExpression("^Connected to shell "));
    QCOMPARE(connected.size(), 1);
    const QRegularExpressionMatch match =
        QRegularExpression("^Connected to shell 127\\.0\\.0\\.1:(\\d+)$").match(connected.first());
    QVERIFY(match.hasMatch());

    QString reply;
    QCOMPARE(shell.SendCommand("set x 5", &reply, nullptr, false), 0);
    QCOMPARE(reply, QStringLiteral("5"));
    // The shell's own server took our connection and listens no more. Our connection is complete
    // before the shell has run its accept handler; a reply comes only from a connection that
    // handler has taken, after it closed the server.
    QVERIFY(SocketTable::OnPort(false, quint16(match.captured(1).toUInt())).isEmpty());
    QCOMPARE(shell.Execute("add_files a.vhd {b c.vhd}", &reply, 0), 0);
    QCOMPARE(reply, QStringLiteral("a.vhd b c.vhd"));

    QSignalSpy out(&shell, &ShellIntf::VivadoStdOut);
    QCOMPARE(shell.Close(), 0);
    QVERIFY(Texts(log).contains("Closed shell."));
    QCOMPARE(shell.SendCommand("set x 6", &reply, nullptr, false), ShellIntf::ShellDisconnected);
    log.clear();
    // Closing a shell that is already closed succeeds and logs the same single line.
    QCOMPARE(shell.Close(), 0);
    QCOMPARE(Texts(log), QStringList({"Closed shell."}));
    // Still one run: neither the command after Close nor the second Close started a new shell.
    QCOMPARE(StandInRuns().size(), 1);
}

void TestShellIntf::replies_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("acceptEmpty");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reply");
    QTest::newRow("line feed already there") << "set x 7\n" << false << 0 << "7";
    // Tcl returns "  a  ", two line feeds and "b". Each line is trimmed and the empty one dropped,
    // which leaves "a\nb".
    QTest::newRow("several lines") << "string cat {  a  } \\n\\n b" << false << 0 << "a\nb";
    QTest::newRow("empty, accepted") << "set y {}" << true << 0 << "";
    // When an empty reply is not accepted, it does not end the wait, so the call runs into its
    // time limit.
    QTest::newRow("empty, not accepted") << "set y {}" << false << int(ShellIntf::ReplyTimedOut) << "";
    // A Tcl error has its own code, and the error text is still handed over as the reply.
    QTest::newRow("Tcl error") << "no_such_command 1" << false << int(ShellIntf::UnexpectedReply)
                               << "ERROR: invalid command name \"no_such_command\"";
    QTest::newRow("version") << "version -short" << false << 0 << "2019.2";
}

void TestShellIntf::replies()
{
    QFETCH(QString, command);
    QFETCH(bool, acceptEmpty);
    QFETCH(int, code);
    QFETCH(QString, reply);
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QCOMPARE(shell.Start(), 0);
    QString received = "stale";
    const quint32 timeout = 300;
    QCOMPARE(shell.SendCommand(command, &received, &timeout, acceptEmpty), code);
    // On a time-out the caller's string is left untouched, so it may hold an older reply; the code
    // has to be checked first.
    QCOMPARE(received, code == int(ShellIntf::ReplyTimedOut) ? QStringLiteral("stale") : reply);
}

void TestShellIntf::lineBreakIsNeverSent()
{
    // The shell evaluates each line on its own: a value with a line break inside braces must not
    // become a second command. One trailing line feed is the line's own end.
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QCOMPARE(shell.Start(), 0);
    QCOMPARE(shell.StartTranscript(true), 0);
    QSignalSpy log(&shell, SIGNAL(Log(QString, uint, bool)));
    QString reply = "stale";
    const quint32 timeout = 300;
    // The cases are a line feed inside braces, a carriage return inside braces before a valid
    // trailing line feed, and two trailing line feeds, of which just one counts as the line's end.
    for (const QString &command : {QStringLiteral("write_edif {a\nset pwned 1}"),
                                   QStringLiteral("write_edif {a\rset pwned 1}\n"),
                                   QStringLiteral("set pwned 1\n\n")}) {
        QCOMPARE(shell.SendCommand(command, &reply, &timeout, true), ShellIntf::LineBreakRefused);
        // A refused command leaves the reply string as it was, as a time-out does.
        QCOMPARE(reply, QStringLiteral("stale"));
    }
    const QStringList texts = Texts(log);
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts.at(0).startsWith("Command not sent to the Vivado shell: it holds a line break: "), qPrintable(texts.at(0)));
    // The shell still answers after the refusals, and 0 means that none of the three commands set
    // the variable.
    QCOMPARE(shell.Execute("info exists pwned", &reply, 0), 0);
    QCOMPARE(reply, QStringLiteral("0"));
    QFile transcript(shell.TranscriptPath());
    QVERIFY(transcript.open(QIODevice::ReadOnly));
    // The search text includes the 1 because the "info exists pwned" just sent is itself in the
    // transcript.
    QVERIFY(!transcript.readAll().contains("pwned 1"));
}

void TestShellIntf::transcriptAndSourcedText()
{
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QCOMPARE(shell.Start(), 0);
    QCOMPARE(shell.StartTranscript(true), 0);
    QString reply;
    QCOMPARE(shell.SourceText("set a [expr {6 * 7}]\nset b \"$a done\"", &reply), 0);
    // The reply is "0" and not "42 done", the value of the script's last command. A result has to
    // be fetched with a command of its own, as the next line does.
    QCOMPARE(reply, QStringLiteral("0"));
    QCOMPARE(shell.Execute("set b", &reply, 0), 0);
    QCOMPARE(reply, QStringLiteral("42 done"));
    QFile transcript(shell.TranscriptPath());
    QVERIFY(transcript.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(transcript.readAll());
    // The transcript holds the "source" line with the temporary file's path, not the script's
    // text, then an empty line and the next command.
    QVERIFY2(text.contains(QRegularExpression("\nsource \\S+veldrix_shell_\\S+\\.tcl\n\nset b\n")), qPrintable(text));
    shell.Close();
}

// The block of Tcl goes through a temporary file: one the disk cut short is not sourced, so the
// tool runs none of its commands.
void TestShellIntf::aScriptTheDiskCutsShortIsNotSourced()
{
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QCOMPARE(shell.Start(), 0);
    QString reply;
    int result = 0;
    {
        // The fault ends with this block, so the check that follows talks to the shell under
        // normal conditions.
        SystemCallFaults::Scope faults;
        SystemCallFaults::LimitWrites(QFileInfo(QDir::tempPath()).canonicalFilePath(), 10, ENOSPC);
        result = shell.SourceText("set a 1\nset b 2\nset c 3", &reply);
    }
    QCOMPARE(result, ShellIntf::ScriptFileFailed);
    // The variable a is set by the script's first command, the one a shortened file would most
    // likely still hold whole, so it would exist if the file had been sourced.
    QCOMPARE(shell.Execute("info exists a", &reply, 0), 0);
    QCOMPARE(reply, QStringLiteral("0"));
    shell.Close();
}

void TestShellIntf::startArguments_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("arguments");
    const QStringList plain{"-notrace", "-mode", "tcl", "-nojournal", "-nolog", "-source", "S"};
    // A null string stands for no file at all, which startArguments tells apart from an empty one
    // with isNull().
    QTest::newRow("no file") << QString() << plain;
    QTest::newRow("keep logs") << "KeepVivadoLog = true\nVivadoLogPath = /tmp/vivado_logs\n"
                               << QStringList{"-mode", "tcl", "-source", "S", "-journal",
                                              "/tmp/vivado_logs/vivado_journal.txt", "-log",
                                              "/tmp/vivado_logs/vivado_log.txt"};
    // The value is matched whatever its case, and without a log path the two files go to the
    // current folder.
    QTest::newRow("keep logs, no folder") << "KeepVivadoLog = TRUE\n"
                                          << QStringList{"-mode", "tcl", "-source", "S", "-journal",
                                                         "./vivado_journal.txt", "-log", "./vivado_log.txt"};
    // The equals sign needs blanks around it: written without them, the entry has no effect and
    // the logs stay off.
    QTest::newRow("without blanks") << "KeepVivadoLog=true\n" << plain;
    QTest::newRow("switched off") << "KeepVivadoLog = false\n" << plain;
}

void TestShellIntf::startArguments()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, arguments);
    ShellIntf shell;
    const QString path = m_folder.path() + "/DbgCfg.ini";
    // The folder is shared by all rows, so the file of the previous row has to go or the "no file"
    // row would read it.
    QFile::remove(path);
    if (!ini.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    // The file object has gone out of scope by now, which closed it and wrote its text to disk.
    shell.SetDbgCfgPath(path);
    QCOMPARE(shell.StartArguments("S"), arguments);
    if (QTest::currentDataTag() != QLatin1String("keep logs, no folder"))
        return;
    // One real start: the stand-in saw exactly these arguments, the script path as one of them.
    shell.SetTimings(m_fast);
    QCOMPARE(shell.Start(), 0);
    shell.Close();
    const QList<QStringList> runs = StandInRuns();
    QCOMPARE(runs.size(), 1);
    // Entry 3 is the script path, "S" in the table but a real path in this run, so the lists are
    // compared up to entry 2 and again from entry 4.
    QCOMPARE(runs.first().mid(0, 3), arguments.mid(0, 3));
    QCOMPARE(runs.first().mid(4), arguments.mid(4));
}

void TestShellIntf::failuresEndWithoutHanging_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("no hand-shake") << "nohandshake";
    QTest::newRow("ends before the hand-shake") << "crashstart";
    QTest::newRow("bad port") << "badport";
}

void TestShellIntf::failuresEndWithoutHanging()
{
    QFETCH(QString, mode);
    // Set before Start, since the process reads its mode from the environment it is started with.
    qputenv("VELDRIX_STANDIN_VIVADO", mode.toLocal8Bit());
    ShellIntf shell;
    ShellIntf::Timings timings = m_fast;
    // Only the shell that never hand-shakes needs the limit; the others end on their own.
    timings.handshakeMs = mode == "nohandshake" ? 500 : Waits::ReplyMs;
    shell.SetTimings(timings);
    QSignalSpy log(&shell, SIGNAL(Log(QString, uint, bool)));
    // All three causes end in the same code and the same message, so a caller cannot tell them
    // apart.
    QCOMPARE(shell.Start(), ShellIntf::HandshakeFailed);
    QVERIFY(Texts(log).contains("Failed to connect to shell.\nMessage id : 0x80030405"));
    QString reply;
    QCOMPARE(shell.SendCommand("set x 1", &reply, nullptr, false), ShellIntf::ShellDisconnected);
}

void TestShellIntf::crashAndSilence()
{
    qputenv("VELDRIX_STANDIN_VIVADO", "crash");
    {
        // The block destroys the first shell before the mode changes and the second one starts.
        ShellIntf shell;
        shell.SetTimings(m_fast);
        QCOMPARE(shell.Start(), 0);
        QString reply;
        const quint32 noLimit = 0;
        QCOMPARE(shell.SendCommand("set x 1", &reply, &noLimit, false), ShellIntf::ShellDisconnected);
    }
    qputenv("VELDRIX_STANDIN_VIVADO", "silent");
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QCOMPARE(shell.Start(), 0);
    QString reply;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(shell.Execute("set x 1", &reply, 200), ShellIntf::ReplyTimedOut);
    // The lower bound shows that the whole limit was waited out, and that the code does not come
    // from some earlier failure.
    QVERIFY(timer.elapsed() >= 200);
    QCOMPARE(reply, QString());
}

void TestShellIntf::missingExecutable()
{
    AppPersistentSettings().setValue("Quartus/Path", m_folder.path() + "/nothing");
    ShellIntf shell;
    QCOMPARE(shell.Start(), ShellIntf::ExecutableNotFound);
    QString version = "stale";
    QCOMPARE(shell.GetVivadoVersion(&version), ShellIntf::ExecutableNotFound);
    // Unlike the reply of SendCommand, the version string is cleared on failure, so no old version
    // is left in it.
    QCOMPARE(version, QString());
}

// A generation gives its project's tool folder: Vivado comes from there, whatever the default of
// new projects names (a folder without it, or one with it).
void TestShellIntf::aGivenToolFolderWinsOverTheDefault()
{
    AppPersistentSettings().setValue("Quartus/Path", m_folder.path() + "/nothing");
    ShellIntf given;
    given.SetTimings(m_fast);
    given.SetToolFolder(kToolFolder);
    QString version;
    QCOMPARE(given.GetVivadoVersion(&version), 0);
    QCOMPARE(version, QStringLiteral("2019.2"));
    QCOMPARE(StandInRuns().size(), 1);

    AppPersistentSettings().setValue("Quartus/Path", kToolFolder);
    ShellIntf missing;
    missing.SetToolFolder(m_folder.path() + "/nothing");
    // The default names a folder that does have Vivado, but a given folder without it is an error:
    // there is no fall-back.
    QCOMPARE(missing.Start(), ShellIntf::ExecutableNotFound);
    QCOMPARE(missing.GetVivadoVersion(&version), ShellIntf::ExecutableNotFound);
    // The count is still that of the first half, so the two failed calls started no process.
    QCOMPARE(StandInRuns().size(), 1);
}

void TestShellIntf::filterVersion_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("version");
    // Starts with a line feed, so it ends the version line it is appended to and adds the two
    // build lines.
    const QString build = "\nSW Build 2405991 on Thu Dec  6 23:38:27 MST 2018\nIP Build 2404404 on Fri Dec  7 01:43:56 MST 2018\n";
    QTest::newRow("2018.3") << "Vivado v2018.3 (64-bit)" + build << "2018.3";
    QTest::newRow("lines before") << "****** banner\n\nVivado v2020.1.1 (64-bit)" + build << "2020.1.1";
    QTest::newRow("capital V") << "Vivado V2019.2" + build << "2019.2";
    QTest::newRow("CR LF") << "Vivado v2019.2\r\nSW Build x\r\nIP Build y\r\n" << "2019.2";
    // The version counts only when the SW Build and IP Build lines follow it; with one or both
    // missing, the output is rejected.
    QTest::newRow("two lines only") << "Vivado v2018.3\nSW Build x" << "";
    QTest::newRow("no build lines") << "Vivado v2018.3\nfoo\nbar\nbaz" << "";
    QTest::newRow("no word") << "Vivado" + build << "";
    // At least two decimal parts are needed: 2018.3 and 2020.1.1 pass, 2018 and 2018.x do not.
    QTest::newRow("one part") << "Vivado v2018" + build << "";
    QTest::newRow("not decimal") << "Vivado v2018.x" + build << "";
    QTest::newRow("empty") << "" << "";
}

void TestShellIntf::filterVersion()
{
    QFETCH(QString, output);
    QFETCH(QString, version);
    QString filtered = "stale";
    // The expected code follows from the table: an empty version stands for VersionNotRetrieved.
    QCOMPARE(ShellIntf::FilterVersion(output, &filtered), version.isEmpty() ? int(ShellIntf::VersionNotRetrieved) : 0);
    QCOMPARE(filtered, version);
}

void TestShellIntf::versions()
{
    ShellIntf shell;
    shell.SetTimings(m_fast);
    QSignalSpy log(&shell, SIGNAL(Log(QString, uint, bool)));
    QString version;
    // The program's own output is enough here, so a single process is started and no shell is
    // needed.
    QCOMPARE(shell.GetVivadoVersion(&version), 0);
    QCOMPARE(version, QStringLiteral("2019.2"));
    QVERIFY(Texts(log).contains("Filtered Vivado version: 2019.2"));
    QCOMPARE(StandInRuns().size(), 1);

    // No version lines: a shell of its own is asked, and closed again.
    qputenv("VELDRIX_STANDIN_VIVADO", "noversion");
    log.clear();
    QCOMPARE(shell.GetVivadoVersion(&version), 0);
    QCOMPARE(version, QStringLiteral("2019.2"));
    QVERIFY(Texts(log).contains("Found Vivado version: 2019.2"));
    QVERIFY(Texts(log).contains("Closed shell."));
    // One run from the first query, one whose output held no version, and one for the shell that
    // was asked instead.
    QCOMPARE(StandInRuns().size(), 3);

    // A program that cannot be run at all: no version, and no shell of it is tried.
    const QString folder = m_folder.path() + "/broken";
    QVERIFY(QDir().mkpath(folder));
    QFile broken(folder + "/vivado");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a program\n");
    broken.close();
    // Without execute permission the file is found but cannot be started, which gives
    // VersionNotRetrieved where a missing file gives ExecutableNotFound.
    broken.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AppPersistentSettings().setValue("Quartus/Path", folder);
    // The query before this one logged "Closed shell.", which would break the last check if it
    // stayed in the spy.
    log.clear();
    QCOMPARE(shell.GetVivadoVersion(&version), ShellIntf::VersionNotRetrieved);
    QCOMPARE(version, QString());
    QVERIFY(Texts(log).contains("Vivado version could not be retrieved.\nMessage id : 0x8001040b"));
    QVERIFY(!Texts(log).contains("Closed shell."));
}

QTEST_MAIN(TestShellIntf)
#include "tst_ShellIntf.moc"
