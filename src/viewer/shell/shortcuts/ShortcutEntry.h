#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// One action of a shortcut set: its id (SC_...), the description shown to the user and the key
// sequences bound to it. The entry owns its key sequences.
class ShortcutEntry
{
public:
    ShortcutEntry();
    // A copy of the id, the description and every key sequence; the conflict text stays empty.
    ShortcutEntry(const ShortcutEntry &other);
    ShortcutEntry &operator=(const ShortcutEntry &) = delete;
    ~ShortcutEntry();

    QString Id() const { return m_id; }
    void SetId(const QString &id) { m_id = id; }
    QString Description() const { return m_description; }
    void SetDescription(const QString &description) { m_description = description; }
    QString Conflicts() const { return m_conflicts; }
    void SetConflicts(const QString &conflicts) { m_conflicts = conflicts; }

    QList<QKeySequence *> Keys() const { return m_keys; }
    // Replaces the sequences; the entry owns the new ones.
    void SetKeys(const QList<QKeySequence *> &keys);
    void AddKey(QKeySequence *key);
    void ClearKeys();

    bool HasKey(const QKeySequence &key) const;
    bool Matches(const QString &id, const QKeySequence &key) const;
    // Each sequence in portable text, joined with ", ".
    QString KeysText() const;

private:
    QString m_id;
    QString m_description;
    QList<QKeySequence *> m_keys;
    QString m_conflicts;
};
