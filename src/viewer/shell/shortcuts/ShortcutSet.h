#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class ShortcutEntry;

// A named set of shortcut entries. The built-in set comes from the program's resources and is
// never written to the key map file. The set owns its entries.
class ShortcutSet
{
public:
    ShortcutSet();
    // The name and a copy of every entry; the caller sets the built-in flag of the copy.
    ShortcutSet(const ShortcutSet &other);
    ShortcutSet &operator=(const ShortcutSet &) = delete;
    ~ShortcutSet();

    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    bool IsBuiltIn() const { return m_builtIn; }
    void SetBuiltIn(bool builtIn) { m_builtIn = builtIn; }

    QList<ShortcutEntry *> Entries() const { return m_entries; }
    // The set owns the entry.
    void AppendEntry(ShortcutEntry *entry);

    // Whether a key press (key code and modifier bits) is bound to the action id.
    bool Matches(const QString &id, int key, int modifiers) const;
    // The keys of every entry with the id, in entry order (owned by the entries).
    QList<QKeySequence *> KeysOf(const QString &id) const;

    // One line per key the other entry shares with entry (none when both have the same id).
    QString ConflictText(const ShortcutEntry *other, const ShortcutEntry *entry) const;
    bool UpdateConflictsOf(ShortcutEntry *entry);
    bool UpdateAllConflicts();

private:
    QList<ShortcutEntry *> m_entries;
    QString m_name;
    bool m_builtIn = false;
};
