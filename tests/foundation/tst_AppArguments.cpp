/*
 * Runs the command line parser against tables of argument lists and checks the whole state it
 * leaves behind. A row pairs its arguments with a complete Outcome. The builder functions fill in
 * what differs from the defaults, so a row also asserts that the remaining fields stay untouched.
 * File paths are expected relative to the current folder, which must therefore be the same when
 * the rows are built and when they are parsed. Two further tests vary the program's own path and
 * resolve file names in a temporary folder that contains a symbolic link.
 */
#include "foundation/app/AppArguments.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The same version line stands inside kUsage, so the two texts have to change together.
const QString kVersion = QStringLiteral("VELDRIX Dashboard for Zevod v1.10.3");

// This is compared character by character with UsageText(), including the blank lines at both
// ends. The printed form has one more newline, which the rows add themselves.
const QString kUsage = QStringLiteral(
    "\n"
    "Version:\n"
    "  VELDRIX Dashboard for Zevod v1.10.3\n"
    "\n"
    "Usage:\n"
    "  VeldrixDashboard [-h] [-help] [-ui_mode <arg>]\n"
    "                   [-source <arg>] [-version]\n"
    "                   [-project <project>]\n"
    "                   [-ip_addr <address>] [-port_nr <port>]\n"
    "\n"
    "Options:\n"
    "  -h, -help   Show this help menu\n"
    "  -ui_mode    User interface mode, allowed values are 'gui' and 'shell'\n"
    "  -source     Source the specified tcl file\n"
    "  -version    Show the application's version\n"
    "  -project    Load this project file\n"
    "  -ip_addr    Link to the Vivado command server at this address (with -port_nr)\n"
    "  -port_nr    The port of that server, a number from 1 to 65535\n"
    "\n");

// What one parse is expected to leave behind; every row checks every field.
struct Outcome
{
    QString uiMode;
    QString projectFile;
    QString sourceFile;
    QString ipAddress;
    // -1 means that no port was taken. It cannot be confused with an accepted port, since those
    // start at 1.
    int port = -1;
    QString error;
    QStringList ignored;
    // An option's name stands here once, however many times it recurs.
    QStringList repeated;
    bool help = false;
    // Both the version and the help options set this, while help is set by the help options alone.
    bool exit = false;
    QString printed;
};

Outcome WithUi(const QString &mode)
{
    Outcome o;
    o.uiMode = mode;
    return o;
}

// A file named on the command line, as the parser takes it: from the folder it runs in.
QString Here(const QString &file)
{
    // cleanPath removes ".." from the text without looking at the disk: in /w/t, "../p/a.vpj"
    // becomes /w/p/a.vpj. That is enough for rows without links; linked folders are covered by
    // aFileIsTheOneTheShellOpens().
    return QDir::cleanPath(QDir::current().absoluteFilePath(file));
}

// The path is stored as given, so a row with a relative name has to pass it through Here() first.
Outcome WithProject(const QString &file)
{
    Outcome o;
    o.projectFile = file;
    return o;
}

Outcome WithError(const QString &error)
{
    Outcome o;
    o.error = error;
    return o;
}

Outcome WithAddress(const QString &address, int port)
{
    Outcome o;
    o.ipAddress = address;
    o.port = port;
    return o;
}

// The outcome comes in by value and is returned changed, so builders can be nested, as in
// Ignoring({"foo", "bar"}, WithProject(...)).
Outcome Ignoring(const QStringList &words, Outcome o = Outcome())
{
    o.ignored = words;
    return o;
}

// There is no default outcome here: a repeated option also leaves its last value in another field,
// and the row has to state it.
Outcome Repeating(const QStringList &options, Outcome o)
{
    o.repeated = options;
    return o;
}

QString InvalidPort(const QString &value)
{
    return QStringLiteral("Invalid value \"%1\" for argument \"-port_nr\": a port is a number from 1 to 65535.")
        .arg(value);
}

// Takes the place of the first argument. The row without arguments expects no ignored words, so
// the parser must not report this path as one.
const QString kProgram = QStringLiteral("/opt/veldrix/VeldrixDashboard");

} // namespace

// A test table can hold an Outcome column only if the type is known to Qt's meta-type system. The
// macro has to stand outside the namespace and after the complete type.
Q_DECLARE_METATYPE(Outcome)

class TestAppArguments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, calls that first and
    // then runs the test once for each row. Renaming one of them means renaming both.
    void parse_data();
    void parse();
    void theProgramsPathIsNoOption_data();
    void theProgramsPathIsNoOption();
    void aFileIsTheOneTheShellOpens_data();
    void aFileIsTheOneTheShellOpens();
};

void TestAppArguments::parse_data()
{
    // Values are streamed into a row in the order of these columns and must have exactly their
    // types. The column names are what QFETCH looks up.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("no arguments") << QStringList() << Outcome();
    QTest::newRow("gui mode") << QStringList{"-ui_mode", "gui"} << WithUi("gui");
    QTest::newRow("shell mode") << QStringList{"-ui_mode", "shell"} << WithUi("shell");
    QTest::newRow("mode compared case-sensitively")
        << QStringList{"-ui_mode", "GUI"}
        << WithError("Value \"GUI\" is not valid for argument \"-ui_mode\".");
    // The project after the bad mode is expected to stay empty, which shows that nothing behind
    // the error is read.
    QTest::newRow("invalid mode ends the parse")
        << QStringList{"-ui_mode", "web", "-project", "a.vpj"}
        << WithError("Value \"web\" is not valid for argument \"-ui_mode\".");
    QTest::newRow("mode without value")
        << QStringList{"-ui_mode"} << WithError("Missing value for argument \"-ui_mode\".");
    // The parser cannot know that an unknown option takes a value, so "shell" is judged as a word
    // of its own and ignored as well.
    QTest::newRow("unknown option and its word are skipped")
        << QStringList{"-mode", "shell"} << Ignoring({"-mode", "shell"});
    QTest::newRow("unknown words around an option")
        << QStringList{"foo", "-project", "a.vpj", "bar"} << Ignoring({"foo", "bar"}, WithProject(Here("a.vpj")));
    // Words the user meant as options are skipped all the same, and kept to be told.
    QTest::newRow("a long help option") << QStringList{"--help"} << Ignoring({"--help"});
    QTest::newRow("long options")
        << QStringList{"--ui_mode", "shell", "--source", "x.tcl"} << Ignoring({"--ui_mode", "shell", "--source", "x.tcl"});
    QTest::newRow("a mistyped option")
        << QStringList{"-sourc", "x.tcl", "-ui_mode", "shell"} << Ignoring({"-sourc", "x.tcl"}, WithUi("shell"));
    QTest::newRow("an empty word is no word") << QStringList{"", "-ui_mode", "gui", " "} << WithUi("gui");
    QTest::newRow("project without value")
        << QStringList{"-project"} << WithError("Missing value for argument \"-project\".");
    // The single argument falls into "-project", "C:/my" and "dir/a.vpj". The second word becomes
    // the value and the third is left over as an ignored word.
    QTest::newRow("quoted value is split at its blank")
        << QStringList{"-project C:/my dir/a.vpj"} << Ignoring({"dir/a.vpj"}, WithProject(Here("C:/my")));
    QTest::newRow("value of its own keeps its blanks")
        << QStringList{"-project", "/my dir/a b.vpj"} << WithProject("/my dir/a b.vpj");
    // An option given again takes its last value, and is kept to be told: the earlier value is lost.
    QTest::newRow("later option replaces earlier")
        << QStringList{"-project", "a.vpj", "-project", "b.vpj"} << Repeating({"-project"}, WithProject(Here("b.vpj")));
    {
        // The third -source repeats the value of the second and still adds no further entry. The
        // first values, a.tcl and shell, leave no trace except in the list of repeated options.
        Outcome o = WithUi("gui");
        o.sourceFile = Here("b.tcl");
        QTest::newRow("two options given twice, each told once")
            << QStringList{"-source", "a.tcl", "-ui_mode", "shell", "-source", "b.tcl", "-ui_mode", "gui", "-source",
                           "b.tcl"}
            << Repeating({"-source", "-ui_mode"}, o);
    }
    // -version takes no value, so giving it again is not recorded as a repetition, yet each one
    // prints its line. The lambda is called on the spot to build the outcome.
    QTest::newRow("the version twice is no value lost") << QStringList{"-version", "-version"} << [] {
        Outcome o;
        o.exit = true;
        o.printed = kVersion + "\n" + kVersion + "\n";
        return o;
    }();
    // Only a blank splits an argument. With a tab inside, the text stays one unknown word and is
    // reported with the tab in it.
    QTest::newRow("tab separates nothing") << QStringList{"-ui_mode\tshell"} << Ignoring({"-ui_mode\tshell"});
    // A file's name is taken as written: blanks and tabs around it are part of it.
    QTest::newRow("option word is trimmed, its file as written")
        << QStringList{"-project\t", "\ta.vpj\t"} << WithProject(Here("\ta.vpj\t"));
    {
        Outcome o;
        o.uiMode = "shell";
        o.error = "Missing value for argument \"-source\".";
        QTest::newRow("options before a missing value are kept")
            << QStringList{"-ui_mode", "shell", "-source"} << o;
    }
    {
        Outcome o;
        o.sourceFile = Here("run.tcl");
        o.projectFile = Here("../p/a.vpj");
        QTest::newRow("source and project, from the start folder")
            << QStringList{"-source", "run.tcl", "-project", "../p/a.vpj"} << o;
    }
    // A value that is empty, blank or the next option is missing: an error, and the option after
    // it is not taken as the value.
    QTest::newRow("empty source word in one argument")
        << QStringList{"-source  -project a.vpj"} << WithError("Missing value for argument \"-source\".");
    QTest::newRow("empty mode") << QStringList{"-ui_mode", "", "-source", "exit3.tcl"}
                                << WithError("Missing value for argument \"-ui_mode\".");
    {
        // Blanks and tabs may surround a file name, but a value made up of nothing else counts as
        // missing. The mode read before it is kept.
        Outcome o;
        o.uiMode = "shell";
        o.error = "Missing value for argument \"-source\".";
        QTest::newRow("blank source") << QStringList{"-ui_mode", "shell", "-source", " \t"} << o;
    }
    QTest::newRow("empty project") << QStringList{"-project", "", "-ui_mode", "shell", "-source", "x.tcl"}
                                   << WithError("Missing value for argument \"-project\".");
    // The mode is expected to stay empty: the error ends the parse before -ui_mode is handled as
    // an option.
    QTest::newRow("an option in place of the value")
        << QStringList{"-source", "-ui_mode", "shell"} << WithError("Missing value for argument \"-source\".");
    // A leading dash alone does not make a word an option. Only a known option name in the value's
    // place means that the value is missing.
    QTest::newRow("a file that looks like no option")
        << QStringList{"-project", "-p.vpj"} << WithProject(Here("-p.vpj"));
    // An address without a port is no error for the parser; the port just stays at -1.
    QTest::newRow("address in capitals is lower-cased")
        << QStringList{"-ip_addr", "MyHost.LOCAL"} << WithAddress("myhost.local", -1);
    QTest::newRow("address and port")
        << QStringList{"-ip_addr", "127.0.0.1", "-port_nr", "9900"} << WithAddress("127.0.0.1", 9900);
    QTest::newRow("highest port") << QStringList{"-port_nr", "65535"} << WithAddress("", 65535);
    // The blanks are trimmed and the leading zero is read as decimal, so " 01 " gives 1.
    QTest::newRow("lowest port, blanks around it") << QStringList{"-port_nr", " 01 "} << WithAddress("", 1);
    // A port is a number from 1 to 65535: anything else is refused and ends the parse.
    for (const char *port : {"abc", "99x", "0", "-5", "+80", "8 0", "65536", "4294967297", "99999999999999999999"})
        QTest::newRow(qPrintable(QStringLiteral("port '%1'").arg(port)))
            << QStringList{"-port_nr", port, "-source", "x.tcl"} << WithError(InvalidPort(port));
    {
        // The valid 9900 survives the refused value after it, and the option counts as repeated
        // although its second value was never taken.
        Outcome o = Repeating({"-port_nr"}, WithAddress("", 9900));
        o.error = InvalidPort("x");
        QTest::newRow("a later invalid port is refused") << QStringList{"-port_nr", "9900", "-port_nr", "x"} << o;
    }
    // The address and the port take their values as the other options do.
    QTest::newRow("address without value")
        << QStringList{"-ip_addr"} << WithError("Missing value for argument \"-ip_addr\".");
    {
        Outcome o = WithAddress("host", -1);
        o.error = "Missing value for argument \"-port_nr\".";
        QTest::newRow("port without value") << QStringList{"-ip_addr", "host", "-port_nr"} << o;
    }
    QTest::newRow("an option in place of the port")
        << QStringList{"-port_nr", "-source", "x.tcl"} << WithError("Missing value for argument \"-port_nr\".");
    QTest::newRow("an option in place of the address")
        << QStringList{"-ip_addr", "-project", "a.vpj"} << WithError("Missing value for argument \"-ip_addr\".");
    // The port stays at -1 here, since the parse ends at the empty address before it reaches
    // -port_nr.
    QTest::newRow("an empty address")
        << QStringList{"-ip_addr", "", "-port_nr", "9900"} << WithError("Missing value for argument \"-ip_addr\".");
    QTest::newRow("a blank port")
        << QStringList{"-port_nr", " ", "-ui_mode", "shell"} << WithError("Missing value for argument \"-port_nr\".");
    {
        Outcome o;
        o.exit = true;
        o.printed = kVersion + "\n";
        QTest::newRow("version") << QStringList{"-version"} << o;
    }
    {
        // Streaming copies the outcome into the row, so one object can be altered between rows
        // without changing the earlier ones.
        Outcome o;
        o.help = true;
        o.exit = true;
        o.printed = kUsage + "\n";
        QTest::newRow("-h") << QStringList{"-h"} << o;
        QTest::newRow("-help") << QStringList{"-help"} << o;
        // The texts are expected in the order of the options on the command line.
        o.printed = kVersion + "\n" + kUsage + "\n";
        QTest::newRow("version then usage") << QStringList{"-version", "-h"} << o;
        // Drops the version line that the previous row needed.
        o.printed = kUsage + "\n";
        o.projectFile = Here("a.vpj");
        QTest::newRow("help does not stop the parse") << QStringList{"-help", "-project", "a.vpj"}
                                                      << o;
    }
}

void TestAppArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Outcome, outcome);

    // Catches what the parser prints. It is declared before the parser object and so outlives it.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const AppArguments parsed(QStringList{kProgram} + arguments, &out);

    QCOMPARE(parsed.UiMode(), outcome.uiMode);
    QCOMPARE(parsed.ProjectFile(), outcome.projectFile);
    QCOMPARE(parsed.SourceFile(), outcome.sourceFile);
    QCOMPARE(parsed.IpAddress(), outcome.ipAddress);
    QCOMPARE(parsed.PortNumber(), outcome.port);
    QCOMPARE(parsed.ErrorMessage(), outcome.error);
    QCOMPARE(parsed.IgnoredWords(), outcome.ignored);
    QCOMPARE(parsed.RepeatedOptions(), outcome.repeated);
    QCOMPARE(parsed.HelpRequested(), outcome.help);
    QCOMPARE(parsed.ExitRequested(), outcome.exit);
    // The whole output is compared, so a row with an empty printed field also checks that the
    // parser writes nothing, even when it reports an error.
    QCOMPARE(QString::fromLocal8Bit(out.data()), outcome.printed);
    // The usage text is filled only when help was asked for, while the version text is there for
    // every row.
    QCOMPARE(parsed.UsageText(), outcome.help ? kUsage : QString());
    QCOMPARE(parsed.VersionText(), kVersion);
}

// Each path contains an option word between blanks. If the path were split like an argument,
// "/opt/x -version y/VeldrixDashboard" would yield -version and request an exit.
void TestAppArguments::theProgramsPathIsNoOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("a folder named like the version option") << "/opt/x -version y/VeldrixDashboard";
    QTest::newRow("a folder named like the help option") << "/home/me/my -help dir/bin/VeldrixDashboard";
    QTest::newRow("a folder named like an option with its value") << "/tmp/a -ui_mode web/VeldrixDashboard";
    QTest::newRow("a folder named like the project option") << "/opt/a -project b/VeldrixDashboard";
}

void TestAppArguments::theProgramsPathIsNoOption()
{
    // Whatever the folders the program is installed in are called, the options are the arguments.
    QFETCH(QString, program);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // A real option follows the path, so the test also shows that parsing still starts right
    // behind the program's name.
    const AppArguments parsed({program, "-source", "x.tcl"}, &out);
    QCOMPARE(parsed.SourceFile(), Here("x.tcl"));
    QCOMPARE(parsed.ExitRequested(), false);
    QCOMPARE(parsed.HelpRequested(), false);
    QCOMPARE(parsed.ErrorMessage(), QString());
    QCOMPARE(parsed.UiMode(), QString());
    QCOMPARE(parsed.ProjectFile(), QString());
    QCOMPARE(parsed.IgnoredWords(), QStringList());
    QCOMPARE(out.data(), QByteArray());
}

void TestAppArguments::aFileIsTheOneTheShellOpens_data()
{
    // In the start folder: the folders a/b and the link "ln" to a/b. Each row names the path the
    // system opens for the value, relative to the start folder.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("opened");
    QTest::newRow("a plain name") << "x.tcl" << "x.tcl";
    // Qt takes a path beginning with a colon as the name of an embedded resource. These two rows
    // require an ordinary file name below the start folder instead.
    QTest::newRow("a name beginning with a colon") << ":x.tcl" << ":x.tcl";
    QTest::newRow("a folder beginning with a colon") << ":c/x.tcl" << ":c/x.tcl";
    // The parent of the link's target a/b is a, so the file is a/x.tcl. Shortening the text alone
    // would give x.tcl in the start folder.
    QTest::newRow("up from a linked folder") << "ln/../x.tcl" << "a/x.tcl";
    // "ln/.." leads to a and the next ".." to the start folder. The second ln has no ".." behind
    // it and therefore stays in the path unresolved.
    QTest::newRow("up twice from a linked folder") << "ln/../../ln/./x.tcl" << "ln/x.tcl";
    QTest::newRow("up from a real folder") << "a/b/../../x.tcl" << "x.tcl";
    // The ".." stays in the expected path, because shortening it to x.tcl would name a file that
    // the system does not reach through a missing folder.
    QTest::newRow("up from a folder that is not there") << "none/../x.tcl" << "none/../x.tcl";
    // A linked folder is not resolved where nothing leads up from it: the name stays the user's.
    QTest::newRow("through a linked folder") << "ln/x.tcl" << "ln/x.tcl";
    // Blanks are part of a name; a final "/" asks for a folder, which no file is.
    QTest::newRow("a name with blanks around it") << " x.tcl " << " x.tcl ";
    QTest::newRow("a final slash") << "x.tcl/" << "x.tcl/";
    // The final dot is dropped but the slash before it remains, so the path still asks for a
    // folder.
    QTest::newRow("a final slash and dot") << "x.tcl/." << "x.tcl/";
    QTest::newRow("a final slash up from a linked folder") << "ln/../x.tcl/" << "a/x.tcl/";
    QTest::newRow("doubled slashes and a dot inside") << "a//./x.tcl" << "a/x.tcl";
}

void TestAppArguments::aFileIsTheOneTheShellOpens()
{
    QFETCH(QString, value);
    QFETCH(QString, opened);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The temporary folder may itself be reached through a link. Its canonical path keeps the
    // expected prefix equal to the one the parser gets from the current folder.
    const QString start = QDir(folder.path()).canonicalPath();
    QVERIFY(QDir(start).mkpath("a/b"));
    QVERIFY(QFile::link(start + "/a/b", start + "/ln"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(start));
    // The same value goes to both options, so both must resolve it alike. No x.tcl is ever created
    // here: the paths have to come out right without the file existing.
    const AppArguments parsed({kProgram, "-source", value, "-project", value});
    // The current folder belongs to the whole process. It is restored before the comparisons,
    // because a failing QCOMPARE leaves the function at once.
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(parsed.SourceFile(), start + "/" + opened);
    QCOMPARE(parsed.ProjectFile(), start + "/" + opened);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppArguments)
#include "tst_AppArguments.moc"
