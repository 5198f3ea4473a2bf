#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"

#include <QtTest>

namespace {

// Answers commands whose current context is its name; counts the calls it gets.
class NamedHandler : public ScriptCmdHandler
{
public:
    explicit NamedHandler(const QString &name) : m_name(name) {}
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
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

class TestScriptCmd : public QObject
{
    Q_OBJECT

private slots:
    void levelsMoveWithinThePath();
    void emptyCommands();
    void childrenAreOfferedTheCommandInOrder();
};

void TestScriptCmd::levelsMoveWithinThePath()
{
    ScriptCmd cmd(QStringLiteral("get_property"), QStringLiteral("core_insertion.run_insertion.status"),
                  QString());
    QCOMPARE(cmd.NextLevel(3), -1);
    QCOMPARE(cmd.Level(), 0);
    QCOMPARE(cmd.RemainingPath(), cmd.Path());
    QCOMPARE(cmd.PreviousLevel(1), -1);
    QCOMPARE(cmd.NextLevel(1), 0);
    QCOMPARE(cmd.RemainingPath(), QStringLiteral("run_insertion.status"));
    QCOMPARE(cmd.NextLevel(1), 0);
    QCOMPARE(cmd.NextLevel(1), -1);
    QCOMPARE(cmd.CurrentContext(), QStringLiteral("status"));
    QCOMPARE(cmd.PreviousLevel(1), 0);
    QCOMPARE(cmd.Level(), 1);

    // Empty parts are kept; a new path keeps the level.
    ScriptCmd dots(QStringLiteral("execute"), QStringLiteral("a..b"), QStringLiteral("x y"));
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
    root.Execute(cmd, reply);
    QVERIFY(!cmd.IsHandled());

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

QTEST_MAIN(TestScriptCmd)
#include "tst_ScriptCmd.moc"
