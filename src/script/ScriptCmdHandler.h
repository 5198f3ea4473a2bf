#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class ScriptCmd;
class ScriptCmdReply;

// A node of the script handler tree: owns one context and offers commands it does not answer to
// its children (not owned), in the order they were added, until one marks the command handled.
class ScriptCmdHandler
{
public:
    ScriptCmdHandler() = default;
    virtual ~ScriptCmdHandler();

    ScriptCmdHandler(const ScriptCmdHandler &) = delete;
    ScriptCmdHandler &operator=(const ScriptCmdHandler &) = delete;

    virtual void Execute(ScriptCmd &cmd, ScriptCmdReply &reply);
    void AddChild(ScriptCmdHandler *child) { m_children.append(child); }
    // The answer of a handler that owns the context but not the action or property.
    static void NotSupported(ScriptCmd &cmd, ScriptCmdReply &reply);
    // The two answers of a handler that took the command: a result (code 0), or code -1 with a
    // message. Both mark the command handled.
    static void Answer(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &result);
    static void Refuse(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &message);
    // The values a property takes, as its help lists them: "a, b or c".
    static QString ValueList(const QStringList &values);
    // The line a refusal ends with: "Accepted values: a, b or c."
    static QString AcceptedValues(const QStringList &values);

protected:
    // Forgets every child (for a handler whose children's owners are going).
    void ClearChildren() { m_children.clear(); }

private:
    QVector<ScriptCmdHandler *> m_children;
};
