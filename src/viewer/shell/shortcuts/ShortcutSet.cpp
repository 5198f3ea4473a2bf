/*
 * Answers which action a key press belongs to and finds keys that are bound to more than one
 * action. A press is first turned into a key sequence, then compared with the entries in order.
 * Conflict texts are stored in the entries and change only when an update method runs, so they
 * have to be updated again after entries or keys change.
 */
#include "viewer/shell/shortcuts/ShortcutSet.h"

#include "viewer/shell/shortcuts/MakeKeySequence.h"
#include "viewer/shell/shortcuts/ShortcutEntry.h"

#include <QStringList>

ShortcutSet::ShortcutSet() = default;

ShortcutSet::ShortcutSet(const ShortcutSet &other) : m_name(other.m_name)
{
    for (const ShortcutEntry *entry : other.m_entries)
        m_entries.append(new ShortcutEntry(*entry));
}

ShortcutSet::~ShortcutSet()
{
    qDeleteAll(m_entries);
}

void ShortcutSet::AppendEntry(ShortcutEntry *entry)
{
    if (entry != nullptr)
        m_entries.append(entry);
}

bool ShortcutSet::Matches(const QString &id, int key, int modifiers) const
{
    QKeySequence sequence;
    if (!MakeKeySequence(key, modifiers, sequence))
        return false;
    for (const ShortcutEntry *entry : m_entries) {
        if (entry->Matches(id, sequence))
            return true;
    }
    return false;
}

QList<QKeySequence *> ShortcutSet::KeysOf(const QString &id) const
{
    QList<QKeySequence *> keys;
    for (const ShortcutEntry *entry : m_entries) {
        if (entry->Id() == id)
            keys += entry->Keys();
    }
    return keys;
}

QString ShortcutSet::ConflictText(const ShortcutEntry *other, const ShortcutEntry *entry) const
{
    // The entry under test is normally in the set itself, so this check also keeps it from
    // conflicting with itself.
    if (other->Id() == entry->Id())
        return QString();
    QStringList lines;
    for (const QKeySequence *key : other->Keys()) {
        if (entry->HasKey(*key)) {
            // Passing both texts to one arg() call keeps a "%2" inside a description from being
            // replaced.
            lines.append(QStringLiteral("Action \"%1\" also contains same shortcut \"%2\"")
                             .arg(other->Description(),
                                  key->toString(QKeySequence::PortableText)));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool ShortcutSet::UpdateConflictsOf(ShortcutEntry *entry)
{
    QStringList lines;
    for (const ShortcutEntry *other : qAsConst(m_entries)) {
        const QString text = ConflictText(other, entry);
        if (!text.isEmpty())
            lines.append(text);
    }
    entry->SetConflicts(lines.join(QLatin1Char('\n')));
    return !lines.isEmpty();
}

bool ShortcutSet::UpdateAllConflicts()
{
    bool any = false;
    // The call stands before "|| any" so that it runs for every entry; the other way round, the
    // first conflict would leave the later entries with old texts.
    for (ShortcutEntry *entry : qAsConst(m_entries))
        any = UpdateConflictsOf(entry) || any;
    return any;
}
