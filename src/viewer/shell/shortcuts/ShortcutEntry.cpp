/*
 * Keeps the key sequences of one action as heap objects that live and die with the entry, and
 * compares them by value when a key is looked up.
 */
#include "viewer/shell/shortcuts/ShortcutEntry.h"

#include <QStringList>

ShortcutEntry::ShortcutEntry() = default;

// Each sequence is cloned, because both entries delete what their own lists point to.
ShortcutEntry::ShortcutEntry(const ShortcutEntry &other)
    : m_id(other.m_id), m_description(other.m_description)
{
    for (const QKeySequence *key : other.m_keys)
        m_keys.append(new QKeySequence(*key));
}

ShortcutEntry::~ShortcutEntry()
{
    ClearKeys();
}

void ShortcutEntry::SetKeys(const QList<QKeySequence *> &keys)
{
    // Setting back the very list that Keys() returned must not reach ClearKeys(), which would
    // delete the sequences about to be stored.
    if (keys == m_keys)
        return;
    ClearKeys();
    m_keys = keys;
}

void ShortcutEntry::AddKey(QKeySequence *key)
{
    if (key != nullptr)
        m_keys.append(key);
}

void ShortcutEntry::ClearKeys()
{
    qDeleteAll(m_keys);
    m_keys.clear();
}

bool ShortcutEntry::HasKey(const QKeySequence &key) const
{
    for (const QKeySequence *own : m_keys) {
        if (*own == key)
            return true;
    }
    return false;
}

bool ShortcutEntry::Matches(const QString &id, const QKeySequence &key) const
{
    return m_id == id && HasKey(key);
}

QString ShortcutEntry::KeysText() const
{
    QStringList texts;
    for (const QKeySequence *key : m_keys)
        texts.append(key->toString(QKeySequence::PortableText));
    return texts.join(QStringLiteral(", "));
}
