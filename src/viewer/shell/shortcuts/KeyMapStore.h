#pragma once

#include <QList>
#include <QString>

class QIODevice;
class ShortcutSet;

// Every shortcut set a consumer knows: the built-in sets of the program's resources first, then
// the user's sets of KeyMap.cfg in file order. The store owns its sets; names need not be unique
// and lookups by name take the first match. Each consumer builds its own store; it has no lock.
class KeyMapStore
{
public:
    // Results of Save besides 0.
    enum SaveError { CannotWrite = -1, Unwritable = -2 };

    KeyMapStore();
    ~KeyMapStore();
    KeyMapStore(const KeyMapStore &) = delete;
    KeyMapStore &operator=(const KeyMapStore &) = delete;

    // Drops every set, then loads the built-in sets and the user's KeyMap.cfg when it exists.
    void Reload();
    void Clear();
    int LoadBuiltIn();
    // 0, or -1 when the file cannot be opened or does not begin with a set header.
    int LoadFile(const QString &path);
    int Read(QIODevice *device);

    // "<application data folder>/KeyMap.cfg"; the folder is created when missing.
    static QString KeyMapPath();

    // Writes every set after those of the resource to KeyMap.cfg, replacing the file only when
    // the whole new content was written. Returns 0; Unwritable (nothing written) when a set name,
    // id, description or key holds a double quote or a line break, which the file cannot carry;
    // CannotWrite when the file cannot be written, the old file kept. error gets the reason.
    int Save(QString *error = nullptr) const;
    // Save, and only when it succeeded, make setName the current set of the viewer settings.
    int SaveAndSelect(const QString &setName, QString *error = nullptr) const;

    ShortcutSet *SetByIndex(int index) const;
    ShortcutSet *SetByName(const QString &name) const;
    // The current set of the viewer settings by name, else the first set (the built-in default).
    ShortcutSet *CurrentSet() const;
    void Append(ShortcutSet *set);
    // The store no longer holds the set; the caller owns it.
    void RemoveAt(int index);
    int CountBuiltIn() const;
    int Count() const { return m_sets.size(); }
    QList<ShortcutSet *> Sets() const { return m_sets; }

    // The text between the first opening and the last closing character of line; empty when
    // either is missing or they are in the wrong order.
    static QString Between(const QString &line, QChar open, QChar close);

private:
    QString FirstUnwritableField(const ShortcutSet *set) const;

    QList<ShortcutSet *> m_sets;
    // How many sets at the head of the list came from the program's resource.
    int m_resourceSets = 0;
};
