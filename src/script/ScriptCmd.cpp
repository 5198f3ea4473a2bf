/*
 * Splits a dotted path into elements and walks a level up and down them, so that each handler can
 * look at its own part of the command.
 */
#include "script/ScriptCmd.h"

namespace {
const int registered = qRegisterMetaType<ScriptCmd>("ScriptCmd");
}

// An empty text is caught first because splitting it would give one empty value instead of none.
ScriptCmd::ScriptCmd(const QString &action, const QString &path, const QString &arguments)
    : ScriptCmd(action, path,
                arguments.isEmpty() ? QStringList() : arguments.split(QLatin1Char(' '), Qt::KeepEmptyParts))
{
}

ScriptCmd::ScriptCmd(const QString &action, const QString &path, const QStringList &values)
    : m_action(action), m_path(path.split(QLatin1Char('.'), Qt::KeepEmptyParts)), m_values(values)
{
    Q_UNUSED(registered)
}

QString ScriptCmd::RemainingPath() const
{
    if (m_level >= m_path.size())
        return QString();
    return m_path.mid(m_level).join(QLatin1Char('.'));
}

qint32 ScriptCmd::NextLevel(qint32 n)
{
    // With three elements at level 1, n = 1 moves to level 2 and n = 2 is refused; the 64-bit sum
    // cannot overflow for a large n.
    if (n < 0 || qint64(m_level) + n >= m_path.size())
        return -1;
    m_level += n;
    return 0;
}

qint32 ScriptCmd::PreviousLevel(qint32 n)
{
    if (n < 0 || n > m_level)
        return -1;
    m_level -= n;
    return 0;
}

void ScriptCmd::SetPath(const QString &path)
{
    // The level is kept, so after a shorter path it may lie past the end, where the current
    // context reads as empty.
    m_path = path.split(QLatin1Char('.'), Qt::KeepEmptyParts);
}
