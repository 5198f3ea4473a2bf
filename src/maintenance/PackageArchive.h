#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Extracts a firmware package (a ZIP archive) into a folder, refusing before anything is written
// every archive that could write outside the folder or blow up: symbolic links, names that leave
// the folder, more than 64 entries, sizes beyond the file or 16 MiB an entry (64 MiB in all),
// encrypted or unknown compression, a wrong CRC-32, and data longer or shorter than stated. The
// entries are written beside the folder and moved into place together: the folder is made, or an
// empty one replaced, only when every entry was written.
class PackageArchive
{
public:
    static constexpr int MaxEntries = 64;
    static constexpr qint64 MaxEntryBytes = 16 << 20;
    static constexpr qint64 MaxTotalBytes = 64 << 20;

    // True when every entry was checked and written; else Error() tells why, and nothing was
    // written (the folder, when it was there, is as it was).
    bool Extract(const QString &archivePath, const QString &folder);
    QString Error() const { return m_error; }

private:
    struct Entry
    {
        QString name;
        bool directory = false;
        QByteArray data;
    };

    bool Fail(const QString &error);
    // The entries checked by ZipDirectory, then for being files or folders inside folder.
    bool ReadEntries(const QByteArray &archive, const QString &folder);

    QList<Entry> m_entries;
    QString m_error;
};
