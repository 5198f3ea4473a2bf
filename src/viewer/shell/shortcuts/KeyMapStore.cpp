#include "viewer/shell/shortcuts/KeyMapStore.h"

#include "viewer/shell/shortcuts/ShortcutEntry.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "foundation/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

// Outside any namespace: brings in the static library's built-in resources.
static void InitShellResources()
{
    Q_INIT_RESOURCE(ViewerShell);
}

namespace {
const char *const BuiltInResource = ":/resources/DefaultShortcuts.txt";
const QString FieldSeparator = QStringLiteral("\",\"");

// The three fields of an entry line: the parts between the separators, empty ones dropped, each
// with every double quote removed; false unless there are three.
bool SplitFields(const QString &line, QStringList *fields)
{
    const QStringList parts = line.split(FieldSeparator, Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;
    const QString quote = QStringLiteral("\"");
    *fields = QStringList{QString(parts[0]).remove(quote), QString(parts[1]).remove(quote),
                          QString(parts[2]).remove(quote)};
    return true;
}

// The line the file holds for an entry, without its line feed.
QString EntryLine(const QString &id, const QString &description, const QString &keys)
{
    return QLatin1Char('"') + id + FieldSeparator + description + FieldSeparator + keys + QLatin1Char('"');
}

ShortcutEntry *ParseEntry(const QString &line)
{
    QStringList fields;
    // An empty description field is no entry; one made of a stray quote ("id",""","x") is none
    // either, as it would be written back as an empty field.
    if (!SplitFields(line, &fields) || fields[1].isEmpty())
        return nullptr;
    auto *entry = new ShortcutEntry;
    entry->SetId(fields[0]);
    entry->SetDescription(fields[1]);
    const QStringList keys = fields[2].split(QStringLiteral(", "));
    for (const QString &key : keys)
        entry->AddKey(new QKeySequence(key.trimmed(), QKeySequence::NativeText));
    // Nor is one whose line, as it would be saved, reads back otherwise (an id that is a lone
    // comma makes the line start with a separator).
    QStringList again;
    if (!SplitFields(EntryLine(entry->Id(), entry->Description(), entry->KeysText()), &again)
        || again != QStringList{entry->Id(), entry->Description(), entry->KeysText()}) {
        delete entry;
        return nullptr;
    }
    return entry;
}

bool CannotCarry(const QString &field)
{
    return field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
           || field.contains(QLatin1Char('\r'));
}
} // namespace

KeyMapStore::KeyMapStore()
{
    Reload();
}

KeyMapStore::~KeyMapStore()
{
    Clear();
}

void KeyMapStore::Reload()
{
    Clear();
    LoadBuiltIn();
    const QString path = KeyMapPath();
    if (QFile::exists(path))
        LoadFile(path);
}

void KeyMapStore::Clear()
{
    qDeleteAll(m_sets);
    m_sets.clear();
    m_resourceSets = 0;
}

int KeyMapStore::LoadBuiltIn()
{
    InitShellResources();
    const int result = LoadFile(QString::fromLatin1(BuiltInResource));
    m_resourceSets = m_sets.size();
    return result;
}

int KeyMapStore::LoadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    return Read(&file);
}

int KeyMapStore::Read(QIODevice *device)
{
    ShortcutSet *pending = nullptr;
    QList<ShortcutSet *> read;
    auto finishPending = [&] {
        if (pending != nullptr)
            read.append(pending);
        pending = nullptr;
    };
    bool first = true;
    while (!device->atEnd()) {
        // The whole line, however long: a long set name or entry is read as it was written.
        const QByteArray bytes = device->readLine();
        const QString raw = QString::fromUtf8(bytes.constData(), bytes.size());
        const QString line = raw.trimmed();
        if (first) {
            first = false;
            if (!line.startsWith(QLatin1Char('[')) && !line.startsWith(QLatin1Char('{')))
                return -1;
        }
        if (line.isEmpty()) {
            finishPending();
        } else if (line.startsWith(QLatin1Char('{')) || line.startsWith(QLatin1Char('['))) {
            // A header without a blank line before it still keeps the set before it.
            finishPending();
            const bool builtIn = line.startsWith(QLatin1Char('{'));
            pending = new ShortcutSet;
            pending->SetBuiltIn(builtIn);
            pending->SetName(builtIn ? Between(raw, QLatin1Char('{'), QLatin1Char('}'))
                                     : Between(raw, QLatin1Char('['), QLatin1Char(']')));
        } else if (pending != nullptr) {
            pending->AppendEntry(ParseEntry(raw));
        }
    }
    finishPending();
    m_sets += read;
    return 0;
}

QString KeyMapStore::Between(const QString &line, QChar open, QChar close)
{
    const int from = line.indexOf(open);
    const int to = line.lastIndexOf(close);
    if (from < 0 || to < 0 || to < from)
        return QString();
    return line.mid(from + 1, to - from - 1);
}

QString KeyMapStore::KeyMapPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QStringLiteral("%1/KeyMap.cfg").arg(folder);
}

QString KeyMapStore::FirstUnwritableField(const ShortcutSet *set) const
{
    if (CannotCarry(set->Name()))
        return set->Name();
    for (const ShortcutEntry *entry : set->Entries()) {
        for (const QString &field : {entry->Id(), entry->Description(), entry->KeysText()}) {
            if (CannotCarry(field))
                return field;
        }
    }
    return QString();
}

int KeyMapStore::Save(QString *error) const
{
    // The resource's sets lead the list and are never written; everything after them is, a set
    // read from the file in braces as well (it stays read-only, and in braces).
    const int skip = qMin(m_resourceSets, m_sets.size());

    for (int i = skip; i < m_sets.size(); ++i) {
        const QString field = FirstUnwritableField(m_sets[i]);
        if (!field.isNull()) {
            if (error != nullptr) {
                *error = QStringLiteral("The shortcut set \"%1\" cannot be saved: \"%2\" holds a "
                                        "double quote or a line break, which a key map file "
                                        "cannot store.")
                             .arg(m_sets[i]->Name(), field);
            }
            return Unwritable;
        }
    }

    QByteArray bytes;
    {
        QTextStream out(&bytes, QIODevice::WriteOnly);
        out.setCodec("UTF-8");
        for (int i = skip; i < m_sets.size(); ++i) {
            const ShortcutSet *set = m_sets[i];
            if (i > skip)
                out << '\n';
            if (set->IsBuiltIn())
                out << '{' << set->Name() << "}\n";
            else
                out << '[' << set->Name() << "]\n";
            for (const ShortcutEntry *entry : set->Entries()) {
                out << EntryLine(entry->Id(), entry->Description(), entry->KeysText()) << '\n';
            }
        }
    }
    // The old file stays until the new one is written and synced whole.
    const QString path = KeyMapPath();
    QString why;
    if (WholeFile::Save(path, bytes, &why))
        return 0;
    if (error != nullptr) {
        *error = QStringLiteral("The keyboard shortcuts cannot be saved to \"%1\": %2")
                     .arg(QDir::toNativeSeparators(path), why);
    }
    return CannotWrite;
}

int KeyMapStore::SaveAndSelect(const QString &setName, QString *error) const
{
    const int result = Save(error);
    if (result == 0)
        TolvexPersistentSettings::Instance()->SetShortcutSetName(setName);
    return result;
}

ShortcutSet *KeyMapStore::SetByIndex(int index) const
{
    return index >= 0 && index < m_sets.size() ? m_sets[index] : nullptr;
}

ShortcutSet *KeyMapStore::SetByName(const QString &name) const
{
    for (ShortcutSet *set : m_sets) {
        if (set->Name() == name)
            return set;
    }
    return nullptr;
}

ShortcutSet *KeyMapStore::CurrentSet() const
{
    const QString name = TolvexPersistentSettings::Instance()->ShortcutSetName();
    ShortcutSet *set = name.isEmpty() ? nullptr : SetByName(name);
    return set != nullptr ? set : SetByIndex(0);
}

void KeyMapStore::Append(ShortcutSet *set)
{
    if (set != nullptr)
        m_sets.append(set);
}

void KeyMapStore::RemoveAt(int index)
{
    if (index >= 0 && index < m_sets.size()) {
        m_sets.removeAt(index);
        if (index < m_resourceSets)
            --m_resourceSets;
    }
}

int KeyMapStore::CountBuiltIn() const
{
    int count = 0;
    for (const ShortcutSet *set : m_sets)
        count += set->IsBuiltIn() ? 1 : 0;
    return count;
}
