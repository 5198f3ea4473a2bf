/*
 * Passes a command depth first through the handler tree and holds the shared ways to answer it.
 * The handled mark on the command, not the code in the reply, ends the search, so each of the
 * answering functions sets it.
 */
#include "script/ScriptCmdHandler.h"

#include "foundation/text/ListedInWords.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"

ScriptCmdHandler::~ScriptCmdHandler() = default;

void ScriptCmdHandler::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    // When no child takes the command, it returns unmarked and the caller can tell that nobody
    // answered.
    for (ScriptCmdHandler *child : m_children) {
        child->Execute(cmd, reply);
        if (cmd.IsHandled())
            return;
    }
}

void ScriptCmdHandler::NotSupported(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    reply.SetCode(-1);
    reply.SetMessage(QStringLiteral("Command '%1' is not supported for context '%2'.")
                         .arg(cmd.Action(), cmd.Path()));
    cmd.SetHandled(true);
}

void ScriptCmdHandler::Answer(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &result)
{
    // The code is not touched, so the reply must come in with code 0 for this to read as a
    // success.
    reply.SetResult(result);
    cmd.SetHandled(true);
}

void ScriptCmdHandler::Refuse(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &message)
{
    reply.SetCode(-1);
    reply.SetMessage(message);
    cmd.SetHandled(true);
}

QString ScriptCmdHandler::ValueList(const QStringList &values)
{
    return ListedInWords(values, QStringLiteral("or"));
}

QString ScriptCmdHandler::AcceptedValues(const QStringList &values)
{
    return QStringLiteral("Accepted values: %1.").arg(ValueList(values));
}
