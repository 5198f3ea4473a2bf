#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One script command on its way down the handler tree: an action ("get_property", "set_property",
// "execute"), a dotted context path, the level of the path element being looked at, the values,
// and whether a handler answered it.
class ScriptCmd
{
public:
    ScriptCmd() = default;
    // The values as one text: words separated by single blanks (no words for an empty text).
    ScriptCmd(const QString &action, const QString &path, const QString &arguments);
    // The values as a script gave them, one per word, each kept whole with its blanks.
    ScriptCmd(const QString &action, const QString &path, const QStringList &values);

    QString Action() const { return m_action; }
    // The values joined by single blanks: the one value of a property that takes one.
    QString Arguments() const { return m_values.join(QLatin1Char(' ')); }
    // The values one by one, for a command that takes several.
    QStringList Values() const { return m_values; }
    QString Path() const { return m_path.join(QLatin1Char('.')); }
    // The elements from the current level on, joined with ".".
    QString RemainingPath() const;
    // The element at the current level; empty past the end.
    QString CurrentContext() const { return m_path.value(m_level); }
    int Level() const { return m_level; }
    // Moves the level n elements on: 0, or -1 (no change) when that passes the last element.
    qint32 NextLevel(qint32 n);
    // Moves the level n elements back: 0, or -1 (no change) when n is above the level.
    qint32 PreviousLevel(qint32 n);
    void SetPath(const QString &path);
    bool IsHandled() const { return m_handled; }
    void SetHandled(bool handled) { m_handled = handled; }

private:
    QString m_action;
    QStringList m_path;
    qint32 m_level = 0;
    QStringList m_values;
    bool m_handled = false;
};

Q_DECLARE_METATYPE(ScriptCmd)
