// The key map file: read; when the sets read can be saved, saved and read again, which must give
// the same sets; a save the file cannot carry leaves the file as it was.

#include "FuzzSupport.h"

#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/ShortcutEntry.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"

#include <QGuiApplication>
#include <QStringList>

namespace {

// Every set after the program's own, as text: name, braces or brackets, each entry.
QStringList UserSets(const KeyMapStore &store)
{
    QStringList text;
    for (int i = 1; i < store.Count(); ++i) {
        const ShortcutSet *set = store.SetByIndex(i);
        text << QString(set->IsBuiltIn() ? QLatin1Char('{') : QLatin1Char('[')) + set->Name();
        for (const ShortcutEntry *entry : set->Entries())
            text << entry->Id() + QLatin1Char('|') + entry->Description() + QLatin1Char('|') + entry->KeysText();
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication<QGuiApplication>(); // key texts need one

    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QString path = KeyMapStore::KeyMapPath();
    {
        QFile file(path);
        Fuzz::Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                      "the key map file can be written");
    }
    const KeyMapStore first;
    const QStringList sets = UserSets(first);
    if (first.Save() != 0) {
        Fuzz::Require(Fuzz::ReadFile(path) == bytes, "a refused save leaves the file as it was");
        return 0;
    }
    const KeyMapStore second;
    Fuzz::Require(UserSets(second) == sets, "read, save and read give the same sets");
    return 0;
}
