#pragma once

// Script commands as tables: each row is one command for a handler (or the root) and the answer
// it must give, run in order so that a row sees what the rows before it left.

#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ScriptRows {

inline const QString Get = QStringLiteral("get_property");
inline const QString Set = QStringLiteral("set_property");
inline const QString Exec = QStringLiteral("execute");
// The answer of a command the handler left alone, at the level it came with.
inline const QString Unanswered = QStringLiteral("unanswered");

struct Row
{
    QString action;
    QString path;
    QString arguments;
    QStringList expected;
};

inline QStringList Ok(const QString &text)
{
    return {QStringLiteral("0"), text};
}

inline QStringList Refused(const QString &text, int code = -1)
{
    return {QString::number(code), text};
}

// {code, result or message}, or {Unanswered} when nobody marked the command handled; the values
// one per word of the script, each kept whole with its blanks.
inline QStringList Run(ScriptCmdHandler *handler, const QString &action, const QString &path,
                       const QStringList &values)
{
    ScriptCmd cmd(action, path, values);
    ScriptCmdReply reply;
    handler->Execute(cmd, reply);
    if (!cmd.IsHandled()) {
        if (cmd.Level() != 0 || reply.Code() != 0 || !reply.Message().isEmpty())
            return {QStringLiteral("unanswered, but level %1 and code %2").arg(cmd.Level()).arg(reply.Code())};
        return {Unanswered};
    }
    return {QString::number(reply.Code()), reply.Code() == 0 ? reply.Result() : reply.Message()};
}

// The same with the values as one text, a value per blank-separated word.
inline QStringList Run(ScriptCmdHandler *handler, const QString &action, const QString &path,
                       const QString &arguments = QString())
{
    return Run(handler, action, path, ScriptCmd(action, path, arguments).Values());
}

// Empty when every row gave its answer, else what the first wrong one gave.
inline QString Mismatch(ScriptCmdHandler *handler, const QList<Row> &rows)
{
    for (const Row &row : rows) {
        const QStringList got = Run(handler, row.action, row.path, row.arguments);
        if (got != row.expected)
            return QStringLiteral("%1 %2 '%3' gave [%4], expected [%5]")
                .arg(row.action, row.path, row.arguments, got.join(QLatin1Char('|')),
                     row.expected.join(QLatin1Char('|')));
    }
    return QString();
}

} // namespace ScriptRows
