// The console's interpreter: the registry and its help, the interpreter thread's commands and the
// blocking bridge to the GUI thread, the standard channels and restarts.

#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"
#include "script/TclCommandRegistry.h"
#include "script/TclCommandTable.h"
#include "script/TclInterp.h"
#include "script/TclInterpThread.h"
#include "script/TclWord.h"
#include "support/WaitVerify.h"
#include "support/Waits.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace {

// A root handler that records every command it gets and answers with the reply set for it.
class RecordingRoot : public QObject, public ScriptCmdHandler
{
    Q_OBJECT
public:
    // One command as the handler received it. The three texts are compared together, so a test can
    // check a whole list of commands, order included, with a single QCOMPARE.
    struct Call {
        QString action, path, arguments;
        bool operator==(const Call &o) const
        {
            return action == o.action && path == o.path && arguments == o.arguments;
        }
    };

    // Records the command before answering, so a command that gets a failing reply is in the list
    // too. The same code, result and message go out for every command of a test; which of them the
    // script sees depends on the code, as the rows of bridgeCommands show. The relay text is
    // emitted while the command is still being executed.
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
        calls.append({cmd.Action(), cmd.Path(), cmd.Arguments()});
        // The values are kept beside the joined text because that text cannot tell one word with a
        // blank, {b c}, from the two words b c.
        values.append(cmd.Values());
        reply.SetCode(code);
        reply.SetResult(result);
        reply.SetMessage(message);
        cmd.SetHandled(true);
        if (!relay.isEmpty())
            emit MessageChannel(relay);
    }

    QList<Call> calls;
    // Runs parallel to calls: the entry at an index holds the values of the command at the same
    // index there.
    QList<QStringList> values;
    qint32 code = 0;
    QString result, message, relay;

signals:
    void MessageChannel(const QString &text);
};

// A class exposing one command through its own table.
class Echo
{
public:
    // Follows Tcl's string command signature: argv[0] is the name as invoked, so the word to echo
    // is argv[1]. Without a word the result is the empty string, not an error.
    int EchoCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[])
    {
        // Tcl_AppendResult adds to whatever the interpreter's result holds, so it is emptied
        // first.
        Tcl_ResetResult(interp);
        // The argument list is variadic and ends at a null pointer; the cast makes sure a pointer
        // is passed and not an integer zero.
        Tcl_AppendResult(interp, argc > 1 ? argv[1] : "", static_cast<char *>(nullptr));
        return TCL_OK;
    }
};

// Evaluates a script as UTF-8 and returns its result, or the error message when it fails. Pass
// code to tell the two apart; callers that compare only the text may leave it out.
QString Run(TclInterp &interp, const QString &script, int *code = nullptr)
{
    // The converted bytes need a name of their own: constData() points into them, and they have to
    // live until Eval returns.
    const QByteArray bytes = script.toUtf8();
    QString result;
    const int c = interp.Eval(bytes.constData(), result);
    if (code)
        *code = c;
    return result;
}

// Sets access and modification time to the same whole second. With AT_SYMLINK_NOFOLLOW a link
// given as path would have its own times set, not those of its target.
void SetTimes(const QString &path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
}

// The size as text, right-aligned in ten columns: 4096 becomes six blanks and "4096". It fills the
// placeholders of the expected listing for folders, whose size depends on the file system. A path
// that cannot be read gives "?".
QString StatSize(const QString &path)
{
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("?");
    return QStringLiteral("%1").arg(qint64(info.st_size), 10);
}

// Reads an expected text from the fixtures folder. A file that cannot be opened gives a null
// string, so the comparison that uses it fails on the text instead of stopping here.
QString Golden(const QString &name)
{
    QFile file(QStringLiteral(VEL_TEST_FIXTURES "/script/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Lets lists of Call be a column type for QTest::addColumn and QFETCH. It has to stand outside the
// unnamed namespace, after the complete type and before the first use in a test.
Q_DECLARE_METATYPE(RecordingRoot::Call)

class TestTclInterp : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests and then runs the slots in the order they are
    // declared. That order is what keeps the two registry tests ahead of the first TclInterp, so a
    // new test that creates one belongs below them.
    void initTestCase();
    // The registry on its own (this thread), before any interpreter thread runs.
    void registryKeepsOneHelpLinePerCommand();
    void tableDispatchesByInvokedName();
    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // per row, each time with a new handler and interpreter.
    void bridgeCommands_data();
    void bridgeCommands();
    void eachWordIsOneValue_data();
    void eachWordIsOneValue();
    void aCharacterCrossesAsItself_data();
    void aCharacterCrossesAsItself();
    void aFailureCarriesItsErrorInfo();
    void exitTellsItsStatus_data();
    void exitTellsItsStatus();
    void helpAndHistory();
    void dirListsTheCurrentFolder();
    void standardChannelsReachTheConsole();
    void messagesOfTheRootAreRelayed();
    void bridgeServesGuiEventsWhileAScriptLoops();
    void restartGivesANewInterpreter();
};

// Fixes the time zone for the whole run, since the expected folder listing holds times written in
// UTC. The variable alone is not enough: tzset makes the C library take it over.
void TestTclInterp::initTestCase()
{
    qputenv("TZ", "UTC");
    tzset();
}

void TestTclInterp::registryKeepsOneHelpLinePerCommand()
{
    // A failed QCOMPARE returns from the function at once, so the cleanup sits in a guard that
    // runs on that way out too. The commands are unregistered first, while the registry and its
    // interpreter still exist.
    const auto cleanUp = qScopeGuard([] {
        TclCommandTable<Echo>::UnregisterAll();
        TclCommandRegistry::DestroyInstance();
    });
    TclCommandRegistry *registry = TclCommandRegistry::Instance();
    Tcl_Interp *interp = registry->Interp();
    QCOMPARE(Tcl_Eval(interp, "help"), TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)),
             QStringLiteral("Commands :\n==========\nhelp: displays this help message\n"));
    // The registry's own help takes no arguments; an extra word gives the usage text as a Tcl
    // error.
    QCOMPARE(Tcl_Eval(interp, "help x"), TCL_ERROR);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)), QStringLiteral("Usage: help\n"));

    Echo echo;
    TclCommandTable<Echo>::Register(&echo, "say", &Echo::EchoCmd, QStringLiteral("first"));
    // Registering a name again replaces its help text: the listing below shows "second" and has
    // one line for the command. The names are padded to a common width, hence the two blanks after
    // "say:".
    TclCommandTable<Echo>::Register(&echo, "say", &Echo::EchoCmd, QStringLiteral("second"));
    QCOMPARE(Tcl_Eval(interp, "help"), TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)),
             QStringLiteral("Commands :\n==========\nhelp: displays this help message\n"
                            "say:  second\n"));
    // Unregistering removes the command from Tcl as well as from the table, so calling it is an
    // error afterwards.
    TclCommandTable<Echo>::UnregisterAll();
    QCOMPARE(Tcl_Eval(interp, "say x"), TCL_ERROR);

    // The next Instance() call builds a new registry that knows help and nothing of what was
    // registered before. The guard above then destroys that one too.
    TclCommandRegistry::DestroyInstance();
    QCOMPARE(TclCommandRegistry::Instance()->CommandHelp().keys(), QStringList{"help"});
}

void TestTclInterp::tableDispatchesByInvokedName()
{
    Tcl_Interp *interp = TclCommandRegistry::Instance()->Interp();
    // The interpreter belongs to this thread: it must be gone before an interpreter thread starts.
    const auto cleanUp = qScopeGuard([] {
        TclCommandTable<Echo>::UnregisterAll();
        TclCommandRegistry::DestroyInstance();
    });
    Echo echo;
    // The address of a local object is registered, so the guard's UnregisterAll has to run on each
    // way out of this function.
    TclCommandTable<Echo>::Register(&echo, "say", &Echo::EchoCmd, QStringLiteral("echo"));
    struct Case {
        const char *script;
        int code;
        const char *result;
    };
    // The cases share one interpreter and run in order. The third leaves the command renamed to
    // speak, and the fourth renames it back before calling it, so neither can be moved or dropped
    // alone.
    const Case cases[] = {
        {"say hi", TCL_OK, "hi"},
        {"::say hi", TCL_OK, "hi"},
        // A command renamed in Tcl is not in the table under its new name.
        {"rename say speak; speak hi", TCL_ERROR, "invalid command name \"speak\""},
        {"rename speak say; say back", TCL_OK, "back"},
    };
    for (const Case &c : cases) {
        QCOMPARE(Tcl_Eval(interp, c.script), c.code);
        QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)), QString::fromUtf8(c.result));
    }
}

// replyCode is what the root handler answers, code is what the evaluation returns, and calls is
// what the handler has to have recorded. The two codes differ on purpose: a reply of -1 turns into
// the Tcl error 1, and a script that catches it still ends with 0.
void TestTclInterp::bridgeCommands_data()
{
    using Call = RecordingRoot::Call;
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("replyCode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<Call>>("calls");

    const QList<Call> none;
    // Rows with no calls are refused on the number of words: the command answers with its usage
    // itself and the root handler is never asked.
    QTest::newRow("set usage") << "set_property context" << 0 << 1
                               << "Usage: set_property property_name property_values\n" << none;
    QTest::newRow("set values") << "set_property down_i2c_pins A1 B2" << 0 << 0 << "reply"
                                << QList<Call>{{"set_property", "down_i2c_pins", "A1 B2"}};
    QTest::newRow("set empty value") << "set_property x {}" << 0 << 0 << "reply"
                                     << QList<Call>{{"set_property", "x", ""}};
    // The empty word and b are joined by one blank, which gives " b". The leading blank is all
    // that the text keeps of the empty word.
    QTest::newRow("empty word keeps its blank") << "set_property x {} b" << 0 << 0 << "reply"
                                                << QList<Call>{{"set_property", "x", " b"}};
    QTest::newRow("get usage") << "get_property a b" << 0 << 1
                               << "Usage: get_property property_name\n" << none;
    QTest::newRow("get") << "get_property a.b" << 0 << 0 << "reply"
                         << QList<Call>{{"get_property", "a.b", ""}};
    QTest::newRow("execute usage") << "execute" << 0 << 1 << "Usage: execute arguments\n" << none;
    QTest::newRow("execute no parameters") << "execute project.close" << 0 << 0 << "reply"
                                           << QList<Call>{{"execute", "project.close", ""}};
    // The reply's message becomes the error text, and catch returns 1, so the list reads "1
    // failed" while the script as a whole succeeds.
    QTest::newRow("failed reply is a Tcl error")
        << "list [catch {get_property nothing} msg] $msg" << -1 << 0 << "1 failed"
        << QList<Call>{{"get_property", "nothing", ""}};
    QTest::newRow("failed reply") << "get_property nothing" << -1 << 1 << "failed"
                                  << QList<Call>{{"get_property", "nothing", ""}};
    QTest::newRow("utf-8 both ways") << QStringLiteral("set_property folder /tmp/caf\u00e9 \u00fc")
                                     << 0 << 0 << "reply"
                                     << QList<Call>{{"set_property", "folder",
                                                     QStringLiteral("/tmp/caf\u00e9 \u00fc")}};
    QTest::newRow("usage names the word invoked")
        << "list [catch {::set_property a} msg] $msg" << 0 << 0
        << "1 {Usage: ::set_property property_name property_values\n}" << none;
    // As with the table on its own, a command called under a name it was renamed to is not found.
    // The script restores the name before it reads the caught message.
    QTest::newRow("renamed") << "rename execute run; catch {run a} m; rename run execute; set m" << 0
                             << 0 << "invalid command name \"run\"" << none;
    QTest::newRow("exit") << "exit" << 0 << 0 << "Exiting..." << none;
    // Nothing after an exit runs, in a procedure or a loop either.
    QTest::newRow("exit ends the script")
        << "proc quit {} { exit; set_property after exit }; foreach i {1 2} { quit; get_property x }"
        << 0 << 0 << "Exiting..." << none;
}

void TestTclInterp::bridgeCommands()
{
    QFETCH(QString, script);
    QFETCH(int, replyCode);
    QFETCH(int, code);
    QFETCH(QString, result);
    QFETCH(QList<RecordingRoot::Call>, calls);

    // Declared before the interpreter, so it is destroyed after it and the handler pointer set
    // below stays valid for the interpreter's whole life.
    RecordingRoot root;
    root.code = replyCode;
    root.result = QStringLiteral("reply");
    root.message = QStringLiteral("failed");
    TclInterp interp;
    interp.SetRootHandler(&root);
    // Counted on this thread, as the program quits on it.
    int exits = 0;
    const QMetaObject::Connection counting =
        connect(TclInterpThread::Instance(), &TclInterpThread::Exit, this, [&] { ++exits; });
    // The lambda writes to a local variable, while its context object, the test, lives through all
    // the rows. Left connected, an exit in a later row would write to a variable that no longer
    // exists.
    const auto stopCounting = qScopeGuard([&] { disconnect(counting); });
    int got = -1;
    QCOMPARE(Run(interp, script, &got), result);
    QCOMPARE(got, code);
    QCOMPARE(root.calls, calls);
    // The rows that exit are recognised by their script text, so the word "exit" in a new row
    // means that one exit is expected. The loop row would call quit twice, yet counts one.
    QCOMPARE(exits, script.contains(QLatin1String("exit")) ? 1 : 0);
    // The interpreter goes on with the next evaluation.
    QCOMPARE(Run(interp, "set after 1"), QStringLiteral("1"));
}

void TestTclInterp::eachWordIsOneValue_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("a path with blanks") << "execute project.new rtl np {/p/sp ace/np dir}"
                                        << QStringList{"rtl", "np", "/p/sp ace/np dir"};
    QTest::newRow("non-ASCII letters and a blank")
        << QStringLiteral("execute project.open {/tmp/\u00e9t\u00e9 \u00fc/\u03a9mega \u65e5\u672c.vpj}")
        << QStringList{QStringLiteral("/tmp/\u00e9t\u00e9 \u00fc/\u03a9mega \u65e5\u672c.vpj")};
    // The joined text would be "A4", two blanks and "A5", from which the trailing blank of the
    // first value cannot be told. The value list keeps it.
    QTest::newRow("a value ending in a blank") << "set_property down_i2c_pins {A4 } A5" << QStringList{"A4 ", "A5"};
    QTest::newRow("blanks in a row") << "execute a {x  y}" << QStringList{"x  y"};
    QTest::newRow("an empty value") << "set_property x {}" << QStringList{""};
    QTest::newRow("an empty value, then one with a blank") << "execute a {} {b c}" << QStringList{"", "b c"};
    QTest::newRow("a blank and a line break") << "execute a \"x y\nz\"" << QStringList{"x y\nz"};
    // Tcl expands the list before it calls the command, so -hier and {a b} arrive as separate
    // words, and the blank inside the second one stays.
    QTest::newRow("a list expanded into words") << "execute get_nets {*}{-hier {a b}}"
                                                << QStringList{"-hier", "a b"};
}

void TestTclInterp::eachWordIsOneValue()
{
    QFETCH(QString, script);
    QFETCH(QStringList, values);
    RecordingRoot root;
    TclInterp interp;
    interp.SetRootHandler(&root);
    int code = -1;
    Run(interp, script, &code);
    QCOMPARE(code, 0);
    // One command in each script, so one list of values: the words after the action and the path.
    QCOMPARE(root.values, QList<QStringList>{values});
    // One value is its word as it is; several read as one text are joined by single blanks.
    QCOMPARE(root.calls.value(0).arguments, values.join(' '));
}

void TestTclInterp::aCharacterCrossesAsItself_data()
{
    // How the script reaches the interpreter, the word as the script writes it, and the value the
    // command gets (none: refused). Beyond these, the value is always what Tcl's own "utf-8"
    // conversion makes of the word.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("word");
    // Three meanings share this column. An invalid variant means that the value is checked only
    // against Tcl's own conversion, an empty string means that the command has to refuse the word,
    // and other text is the exact value expected.
    QTest::addColumn<QVariant>("value");
    // A character that takes two UTF-16 units in a QString, D83D and DE00. The second row writes
    // the same pair as escapes and expects the same name.
    const QString name = QStringLiteral("n\U0001F600.vpj");
    for (const char *way : {"typed", "a script file", "a sourced file"}) {
        QTest::addRow("%s: a character beyond the BMP", way) << way << "{" + name + "}" << QVariant(name);
        QTest::addRow("%s: its surrogates escaped", way) << way << "\"n\\uD83D\\uDE00.vpj\"" << QVariant(name);
        QTest::addRow("%s: letters of the BMP", way)
            << way << QStringLiteral("{\u00e9t\u00e9 \u65e5\u672c}") << QVariant(QStringLiteral("\u00e9t\u00e9 \u65e5\u672c"));
        // Whatever this Tcl makes of the escape (tclsh makes the same).
        QTest::addRow("%s: a character beyond the BMP escaped", way) << way << "\"\\U0001F600\"" << QVariant();
        // A name would end at the NUL and name another file: no command takes one.
        QTest::addRow("%s: a NUL", way) << way << "\"a\\x00b\"" << QVariant(QString());
        QTest::addRow("%s: a NUL alone, in octal", way) << way << "\"\\0\"" << QVariant(QString());
    }
}

void TestTclInterp::aCharacterCrossesAsItself()
{
    QFETCH(QString, way);
    QFETCH(QString, word);
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    RecordingRoot root;
    TclInterp interp;
    interp.SetRootHandler(&root);
    // Runs a script by the way of the row and returns its result. The same file is written anew
    // for each call, hence Truncate. When writing fails, code is left as it was, which is -1 on
    // the first call, so the check after it fails.
    const auto evaluate = [&](const QString &script, int &code) {
        QString result;
        if (way == QLatin1String("typed")) {
            code = interp.Eval(script.toUtf8().constData(), result);
            return result;
        }
        const QString path = folder.filePath(QStringLiteral("s.tcl"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script.toUtf8()) < 0)
            return QStringLiteral("not written");
        // Closed before the interpreter reads the file, so that no buffered bytes are left out.
        file.close();
        if (way == QLatin1String("a script file")) {
            QString info;
            code = interp.EvalFile(path, result, info);
        } else {
            code = interp.Eval(QStringLiteral("source %1").arg(TclWord(path)).toUtf8().constData(), result);
        }
        return result;
    };

    int code = -1;
    // The word's bytes come back as hex digits, plain ASCII, so this reference value does not
    // depend on the crossing under test. The letter U+00E9, for example, arrives as c3a9 and is
    // decoded here.
    const QString hex = evaluate("binary encode hex [encoding convertto utf-8 " + word + "]", code);
    QCOMPARE(code, 0);
    const QString converted = QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));

    // The command gets the word; its answer, the same text, is that word again in Tcl.
    root.result = converted;
    const QString answer = evaluate("execute a " + word, code);
    // The refused words. The error names the command, and the handler must not have seen it, not
    // even with a shortened value.
    if (value.isValid() && value.toString().isEmpty()) {
        QCOMPARE(code, 1);
        QCOMPARE(answer, QStringLiteral("execute a cannot be executed: a value contains a NUL character."));
        QVERIFY(root.calls.isEmpty());
        return;
    }
    QCOMPARE(code, 0);
    QCOMPARE(root.values.value(0).value(0), converted);
    if (value.isValid())
        QCOMPARE(converted, value.toString());
    QCOMPARE(answer, converted);
    // Compares inside Tcl, where the answer and the word meet without passing through a QString.
    // The command runs a second time for this, so the handler's list has two entries afterwards.
    QCOMPARE(evaluate("string equal [execute a " + word + "] " + word, code), QStringLiteral("1"));
}

void TestTclInterp::aFailureCarriesItsErrorInfo()
{
    TclInterp interp;
    QString result;
    QString info;
    QCOMPARE(interp.Eval("proc f {} {\n    error boom\n}\nf", result, info), 1);
    QCOMPARE(result, QStringLiteral("boom"));
    QCOMPARE(info, QStringLiteral("boom\n    while executing\n\"error boom\"\n    (procedure \"f\" line 2)\n"
                                  "    invoked from within\n\"f\""));
    // A success after it carries none.
    QCOMPARE(interp.Eval("set a 1", result, info), 0);
    QCOMPARE(info, QString());
}

void TestTclInterp::exitTellsItsStatus_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");
    // The statuses the owner was asked to end the program with.
    QTest::addColumn<QList<int>>("statuses");
    QTest::newRow("no status") << "exit" << 0 << "Exiting..." << QList<int>{0};
    QTest::newRow("a status") << "exit 3" << 0 << "Exiting..." << QList<int>{3};
    QTest::newRow("in a procedure") << "proc leave {} { exit 7 }; leave; exit 1" << 0 << "Exiting..."
                                    << QList<int>{7};
    // As Tcl's own exit: a word that is no integer, or a second word, is an error and exits nothing.
    QTest::newRow("not a number") << "exit soon" << 1 << "expected integer but got \"soon\"" << QList<int>{};
    QTest::newRow("two words") << "exit 1 2" << 1 << "wrong # args: should be \"exit ?returnCode?\""
                               << QList<int>{};
    // A badly formed exit is an ordinary Tcl error, so catch holds it and the script goes on to
    // read the message. A well-formed one is not held by catch, as the rows below show.
    QTest::newRow("caught") << "catch {exit 2 3} m; set m" << 0 << "wrong # args: should be \"exit ?returnCode?\""
                            << QList<int>{};
    // The first exit ends the whole evaluation wherever it runs: no catch, loop, clause or event
    // loop of the script goes on after it (nothing prints "not reached").
    QTest::newRow("in a caught procedure")
        << "proc main {} { puts working; exit 0 }\n"
           "if {[catch {main} e]} { puts stderr \"not reached: $e\"; exit 1 }"
        << 0 << "Exiting..." << QList<int>{0};
    QTest::newRow("caught exit") << "catch {exit 3}; puts {not reached}; error boom" << 0 << "Exiting..." << QList<int>{3};
    QTest::newRow("caught with its options") << "catch {exit 3} m o; puts {not reached}" << 0 << "Exiting..."
                                             << QList<int>{3};
    // (The later event only ends a wait that the exit did not end.)
    QTest::newRow("from an event while the script waits")
        << "after 20 {exit 4}; after 3000 {set forever 1}; vwait forever; puts {not reached}" << 0 << "Exiting..."
        << QList<int>{4};
    QTest::newRow("from an event of an update loop")
        << "after 20 {exit 5}; after 3000 {set stop 1}; while {![info exists stop]} { update }; puts {not reached}"
        << 0 << "Exiting..." << QList<int>{5};
    QTest::newRow("from a procedure an event calls")
        << "proc later {} { catch { exit 6 } }; after 20 later; after 3000 {set ::done 1}; vwait ::done; "
           "puts {not reached}"
        << 0 << "Exiting..." << QList<int>{6};
    QTest::newRow("through uplevel and eval")
        << "proc p {} { uplevel #0 { eval { exit 7 } } }; catch p; puts {not reached}" << 0 << "Exiting..."
        << QList<int>{7};
    QTest::newRow("a finally clause") << "try { exit 8 } finally { puts {not reached} }" << 0 << "Exiting..."
                                      << QList<int>{8};
    QTest::newRow("an error clause") << "try { exit 9 } on error {} { puts {not reached} }; puts {not reached}"
                                     << 0 << "Exiting..." << QList<int>{9};
    QTest::newRow("the first one counts") << "catch { exit 2 }; exit 9" << 0 << "Exiting..." << QList<int>{2};
}

void TestTclInterp::exitTellsItsStatus()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    TclInterp interp;
    // With this set the test takes the status from ExitRequested, as a program that owns the
    // interpreter would. bridgeCommands leaves it unset and counts the thread's Exit signal.
    interp.SetOwnerHandlesExit(true);
    QList<int> statuses;
    connect(&interp, &TclInterp::ExitRequested, this, [&statuses](int status) { statuses << status; });
    QString shown;
    connect(&interp, &TclInterp::AppendText, this, [&shown](const QString &text) { shown += text; });
    int code = -1;
    // The scripts report their background errors their own way.
    Run(interp, "proc report {message options} { puts \"reported: $message\" }; interp bgerror {} report");
    QCOMPARE(Run(interp, script, &code), result);
    // QTEST compares with the column of the current row, so code and statuses need no QFETCH of
    // their own.
    QTEST(code, "code");
    QTEST(statuses, "statuses");
    QVERIFY2(!shown.contains("not reached"), qPrintable(shown));

    // The interpreter takes the next command as before (a console somebody sees stays open when
    // its window's close is refused): its event loop reports nothing of the exit's unwinding, and
    // a background error of its own is still reported, the scripts' way.
    shown.clear();
    // The wait and the update run the event loop, where leftovers of the exit would show as a
    // background error. The exit with two words has to be an ordinary caught error again, so the
    // script reaches its end and returns 1.
    QCOMPARE(Run(interp, "after 10 {set ::tick 1}; vwait ::tick; update; catch {exit 1 2}; set ok 1", &code),
             QStringLiteral("1"));
    QCOMPARE(code, 0);
    QCOMPARE(shown, QString());
    // The error fires at 10 ms and the variable is set at 50 ms, so the wait is still running when
    // the error is reported. The wait itself is not broken off by it and the script returns 2.
    QCOMPARE(Run(interp, "after 10 {error {in the background}}; after 50 {set ::tick 2}; vwait ::tick; set ::tick"),
             QStringLiteral("2"));
    QCOMPARE(shown, QStringLiteral("reported: in the background"));
}

void TestTclInterp::helpAndHistory()
{
    TclInterp interp;
    int code = -1;
    QCOMPARE(Run(interp, "help", &code), Golden("help.txt"));
    QCOMPARE(code, 0);

    // Nothing attached yet: no history, and property commands find no handler.
    QCOMPARE(Run(interp, "history", &code), QString());
    QCOMPARE(Run(interp, "get_property context", &code), QStringLiteral("Unknown context \"context\""));
    QCOMPARE(code, 1);

    // Two entries. The second holds a backslash and the letter n, not a line break, so it stays on
    // one line of the listing. Entries are numbered from 1, with a tab after the number.
    const QStringList history{"a", "puts x\\nputs y"};
    interp.SetHistory(&history);
    QCOMPARE(Run(interp, "history", &code), QStringLiteral("1\ta\n2\tputs x\\nputs y\n"));
    QCOMPARE(Run(interp, "history x", &code), QStringLiteral("Usage: history\n"));
    QCOMPARE(code, 1);
}

void TestTclInterp::dirListsTheCurrentFolder()
{
    // outer/work holds a folder, three files (one hidden) and a symbolic link (left out); the
    // times of every entry listed, "." and ".." included, are fixed.
    QTemporaryDir temp;
    // The folder under test gets a parent of its own, so that the ".." line of the listing has a
    // time the test can set.
    const QString outer = temp.path() + "/outer";
    const QString work = outer + "/work";
    QVERIFY(QDir().mkpath(work + "/sub"));
    // The sizes are 5, 0 and 12 bytes, short enough to check by eye in the expected listing.
    const QList<QPair<QString, QByteArray>> files{
        {"b.txt", "12345"}, {".hidden", ""}, {"A.txt", "twelve bytes"}};
    for (const auto &f : files) {
        QFile file(work + '/' + f.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.second);
    }
    QVERIFY(QFile::link(work + "/b.txt", work + "/link"));
    // 2023-01-09 14:05 and 2022-12-31 23:59 UTC
    SetTimes(work + "/b.txt", 1673273100);
    SetTimes(work + "/.hidden", 1672531140);
    SetTimes(work + "/A.txt", 1672531140);
    SetTimes(work + "/sub", 1673273100);
    // The folders' times are set after the files, the subfolder and the link exist, because
    // creating an entry changes the modification time of the folder that holds it.
    SetTimes(work, 1672531140);
    SetTimes(outer, 1673273100);

    // The fixture holds placeholders for what differs between machines and runs: the temporary
    // path and the sizes of the folders.
    QString expected = Golden("dir.txt");
    expected.replace("{path}", work);
    expected.replace("{.}", StatSize(work));
    expected.replace("{..}", StatSize(outer));
    expected.replace("{sub}", StatSize(work + "/sub"));

    const QString before = QDir::currentPath();
    QDir::setCurrent(work);
    TclInterp interp;
    int code = -1;
    const QString listing = Run(interp, "dir", &code);
    // The current folder belongs to the whole process, so it is put back before the comparisons,
    // which would leave the function on a failure, and before the temporary folder is removed.
    QDir::setCurrent(before);
    QCOMPARE(code, 0);
    QCOMPARE(listing, expected);
}

void TestTclInterp::standardChannelsReachTheConsole()
{
    TclInterp interp;
    QStringList texts;
    connect(&interp, &TclInterp::AppendText, this, [&](const QString &text) { texts << text; });
    // A long text crosses the channel in several writes, which may split a character.
    const QString longText = QString(3000, QChar(0x00e9)) + QStringLiteral("\u20ac");
    int code = -1;
    Run(interp,
        QStringLiteral("puts out; puts stderr err; puts -nonewline \"\\n\"; puts -nonewline a; "
                       "puts {}; puts [string repeat \u00e9 3000]\u20ac"),
        &code);
    QCOMPARE(code, 0);
    // The texts may arrive after the script has returned, so the test waits for them. Line ends
    // are not part of a text, and the line break written alone after "err" adds no entry: "a"
    // comes third.
    VEL_WAIT_COMPARE(texts.mid(0, 3), (QStringList{"out", "err", "a"}), Waits::ReplyMs);
    // How many pieces the long text comes in is not fixed, so the pieces are joined before they
    // are compared.
    VEL_WAIT_COMPARE(texts.mid(3).join(QString()), longText, Waits::ReplyMs);

    // The channels stay open.
    QCOMPARE(Run(interp, "list [catch {close stdout} m] $m"), QStringLiteral("1 {invalid argument}"));

    QSignalSpy clears(&interp, &TclInterp::ClearConsole);
    QCOMPARE(Run(interp, "clear", &code), QString());
    VEL_WAIT_COMPARE(clears.count(), 1, Waits::ReplyMs);
}

void TestTclInterp::messagesOfTheRootAreRelayed()
{
    RecordingRoot root;
    root.relay = QStringLiteral("box text");
    TclInterp interp;
    interp.SetRootHandler(&root);
    // Setting the same handler a second time must not connect its signal twice; the single relayed
    // message counted below checks that.
    interp.SetRootHandler(&root);
    QSignalSpy relayed(&interp, &TclInterp::MessageChannel);
    Run(interp, "get_property x");
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(0).toString(), root.relay);
}

void TestTclInterp::bridgeServesGuiEventsWhileAScriptLoops()
{
    // 1,000 commands cross to this thread while a timer of this thread keeps running.
    RecordingRoot root;
    TclInterp interp;
    interp.SetRootHandler(&root);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    // An interval of 0 makes the timer fire each time this thread's event loop gets to it, so it
    // ticks only if the loop is served while Run waits for the script.
    timer.start(0);
    int code = -1;
    const QString result = Run(
        interp,
        "for {set i 0} {$i < 1000} {incr i} { set_property context \"cu$i\"; get_property context }; "
        "set i",
        &code);
    timer.stop();
    QCOMPARE(code, 0);
    QCOMPARE(result, QStringLiteral("1000"));
    QCOMPARE(root.calls.size(), 2000);
    // Each round sends a set and then a get, so round 999 starts at index 2 * 999 = 1998 with its
    // set_property.
    QCOMPARE(root.calls.at(1998), (RecordingRoot::Call{"set_property", "context", "cu999"}));
    // How often the timer fires depends on the machine, so one tick is enough.
    QVERIFY(ticks > 0);
}

void TestTclInterp::restartGivesANewInterpreter()
{
    {
        TclInterp interp;
        QCOMPARE(Run(interp, "set kept 1"), QStringLiteral("1"));
    }
    // Created after the block above has destroyed the first one. The variable set there must be
    // gone, while the commands are registered anew.
    TclInterp interp;
    int code = -1;
    QCOMPARE(Run(interp, "info exists kept", &code), QStringLiteral("0"));
    QCOMPARE(Run(interp, "llength [info commands set_property]"), QStringLiteral("1"));
    // The library scripts were found (the clock command is written in them).
    QCOMPARE(Run(interp, "clock format 0 -format %Y -gmt 1", &code), QStringLiteral("1970"));
    // Tells a whole command from one that needs more input. The second script leaves a brace open,
    // so it is incomplete; neither of them is evaluated here.
    QVERIFY(interp.CommandComplete("if {1} {puts x}"));
    QVERIFY(!interp.CommandComplete("if {1} {"));
}

QTEST_MAIN(TestTclInterp)
#include "tst_TclInterp.moc"
