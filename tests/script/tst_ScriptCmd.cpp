/*
 * Checks how a script command walks its dotted path, how handlers pass it on to their children,
 * and how commands are refused while no project is open. Each test builds its own command and
 * reply, hands both to the code under test, then reads the outcome from the command's handled flag
 * and level and from the reply's code, message and result. Only the project test relies on state
 * outside its own objects: the settings store, whose project name it resets for each row.
 */
#include "foundation/app/AppRuntimeSettings.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"
#include "script/ScriptProjectCheck.h"

#include <QtTest>

namespace {

// Answers commands whose current context is its name; counts the calls it gets.
class NamedHandler : public ScriptCmdHandler
{
public:
    explicit NamedHandler(const QString &name) : m_name(name) {}
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
        // Counted before the context check, so a call that is declined counts too.
        ++calls;
        if (cmd.CurrentContext() != m_name)
            return;
        reply.SetResult(m_name);
        cmd.SetHandled(true);
    }
    int calls = 0;

private:
    QString m_name;
};

} // namespace

// QtTest runs the private slots in declaration order; the one ending in _data supplies rows to its
// namesake and is not a test itself.
class TestScriptCmd : public QObject
{
    Q_OBJECT

private slots:
    void levelsMoveWithinThePath();
    void emptyCommands();
    void childrenAreOfferedTheCommandInOrder();
    void projectContextsNeedAnOpenProject_data();
    void projectContextsNeedAnOpenProject();
};

void TestScriptCmd::levelsMoveWithinThePath()
{
    ScriptCmd cmd(QStringLiteral("get_property"), QStringLiteral("core_insertion.run_insertion.status"),
                  QString());
    // Three parts give levels 0 to 2. A step beyond either end returns -1 and leaves the level
    // where it was, with no partial move.
    QCOMPARE(cmd.NextLevel(3), -1);
    QCOMPARE(cmd.Level(), 0);
    QCOMPARE(cmd.RemainingPath(), cmd.Path());
    QCOMPARE(cmd.PreviousLevel(1), -1);
    QCOMPARE(cmd.NextLevel(1), 0);
    QCOMPARE(cmd.RemainingPath(), QStringLiteral("run_insertion.status"));
    QCOMPARE(cmd.NextLevel(1), 0);
    QCOMPARE(cmd.NextLevel(1), -1);
    QCOMPARE(cmd.CurrentContext(), QStringLiteral("status"));
    // The refused step above left the level at 2, so going back one gives 1.
    QCOMPARE(cmd.PreviousLevel(1), 0);
    QCOMPARE(cmd.Level(), 1);

    // Empty parts are kept; a new path keeps the level.
    ScriptCmd dots(QStringLiteral("execute"), QStringLiteral("a..b"), QStringLiteral("x y"));
    // "a..b" has the parts "a", "" and "b", so two steps reach "b"; with the empty part dropped,
    // this move would fail.
    QCOMPARE(dots.NextLevel(2), 0);
    QCOMPARE(dots.CurrentContext(), QStringLiteral("b"));
    dots.SetPath(QStringLiteral("p.q.r.s"));
    QCOMPARE(dots.CurrentContext(), QStringLiteral("r"));
    QCOMPARE(dots.Arguments(), QStringLiteral("x y"));
}

void TestScriptCmd::emptyCommands()
{
    const ScriptCmd none;
    QCOMPARE(none.Path(), QString());
    QCOMPARE(none.CurrentContext(), QString());
    QCOMPARE(none.RemainingPath(), QString());
    QVERIFY(!none.IsHandled());

    ScriptCmd cmd(QStringLiteral("set_property"), QStringLiteral("project.changed"), QString());
    ScriptCmdReply reply;
    // An error also marks the command as handled.
    ScriptCmdHandler::NotSupported(cmd, reply);
    QCOMPARE(reply.Code(), -1);
    QCOMPARE(reply.Message(),
             QStringLiteral("Command 'set_property' is not supported for context 'project.changed'."));
    QVERIFY(cmd.IsHandled());
    reply.Clear();
    QCOMPARE(reply.Code(), 0);
    QVERIFY(reply.Message().isEmpty() && reply.Result().isEmpty());
}

void TestScriptCmd::childrenAreOfferedTheCommandInOrder()
{
    ScriptCmdHandler root;
    ScriptCmd cmd(QStringLiteral("get_property"), QStringLiteral("two"), QString());
    ScriptCmdReply reply;
    // With no children nothing answers, so the same command can be dispatched again below.
    root.Execute(cmd, reply);
    QVERIFY(!cmd.IsHandled());

    // The third handler answers to "two" as well, so its count stays 0 only if dispatch stops at
    // the first child that handles the command. The handlers are locals, so the root must not
    // delete them.
    NamedHandler one(QStringLiteral("one")), two(QStringLiteral("two")), three(QStringLiteral("two"));
    root.AddChild(&one);
    root.AddChild(&two);
    root.AddChild(&three);
    root.Execute(cmd, reply);
    QVERIFY(cmd.IsHandled());
    QCOMPARE(reply.Result(), QStringLiteral("two"));
    QCOMPARE(one.calls, 1);
    QCOMPARE(two.calls, 1);
    QCOMPARE(three.calls, 0);
}

void TestScriptCmd::projectContextsNeedAnOpenProject_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("no key") << false << QString() << true;
    // The main window empties the name when it closes the project.
    QTest::newRow("closed") << true << QString() << true;
    QTest::newRow("open") << true << QStringLiteral("demo") << false;
}

void TestScriptCmd::projectContextsNeedAnOpenProject()
{
    QFETCH(bool, stored);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    // Clears any name left by an earlier row, which the "no key" case depends on.
    store->remove(QStringLiteral("Project/Name"));
    if (stored)
        store->setValue(QStringLiteral("Project/Name"), name);

    ScriptCmd cmd(QStringLiteral("get_property"), QStringLiteral("design_debugging.capture_unit.name"), QString());
    ScriptCmdReply reply;
    // A preset result shows that the check leaves this field alone, whether it refuses or not.
    reply.SetResult(QStringLiteral("untouched"));
    QCOMPARE(ScriptProjectCheck::RefuseWithoutProject(cmd, reply), refused);
    QCOMPARE(cmd.IsHandled(), refused);
    QCOMPARE(cmd.Level(), 0);
    QCOMPARE(reply.Code(), refused ? -1 : 0);
    QCOMPARE(reply.Message(), refused ? QStringLiteral("No project defined.\n"
                                                       "Please create a project with command:\n"
                                                       "   new_project rtl <project_name> <destination_folder>\n"
                                                       "or load a project with command:\n"
                                                       "   open_project <project_file>\n")
                                      : QString());
    QCOMPARE(reply.Result(), QStringLiteral("untouched"));
}

QTEST_MAIN(TestScriptCmd)
#include "tst_ScriptCmd.moc"
