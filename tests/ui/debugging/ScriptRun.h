#pragma once

// Sends one script command to a handler as the root handler would (level 0) and keeps what came
// back: whether a handler took it, the reply, and the level an unanswered command was left at.

#include "foundation/app/AppRuntimeSettings.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"

#include <QString>
#include <QStringList>

struct ScriptAnswer
{
    bool handled;
    int code;
    QString result;
    QString message;
    int level;
    // The text a script would see: the result, or the message of a failure.
    QString Text() const { return code == 0 ? result : message; }
};

inline ScriptAnswer RunScript(ScriptCmdHandler *handler, const QString &action, const QString &path,
                              const QString &arguments = QString())
{
    ScriptCmd cmd(action, path, arguments);
    ScriptCmdReply reply;
    handler->Execute(cmd, reply);
    return {cmd.IsHandled(), reply.Code(), reply.Result(), reply.Message(), cmd.Level()};
}

// The same with the values as a script's words give them, each whole.
inline ScriptAnswer RunScript(ScriptCmdHandler *handler, const QString &action, const QString &path,
                              const QStringList &values)
{
    ScriptCmd cmd(action, path, values);
    ScriptCmdReply reply;
    handler->Execute(cmd, reply);
    return {cmd.IsHandled(), reply.Code(), reply.Result(), reply.Message(), cmd.Level()};
}

inline ScriptAnswer Get(ScriptCmdHandler *handler, const QString &path)
{
    return RunScript(handler, QStringLiteral("get_property"), path);
}

inline ScriptAnswer Set(ScriptCmdHandler *handler, const QString &path, const QString &value)
{
    return RunScript(handler, QStringLiteral("set_property"), path, value);
}

inline ScriptAnswer Exec(ScriptCmdHandler *handler, const QString &path, const QString &arguments = QString())
{
    return RunScript(handler, QStringLiteral("execute"), path, arguments);
}

// The open project and the connection flags the handlers read from the in-memory store.
inline void SetOpenProject(const QString &name)
{
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), name);
}

inline void SetConnected(bool probe, bool ip)
{
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Probe/Connected"), probe);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), ip);
}
