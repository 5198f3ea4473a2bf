#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The entries of a ZIP archive held in memory, each checked against the archive before anything
// reads it: one part only and at most a given number of entries; the central directory inside the
// file; for every entry (a folder's too) its local header and its data inside the file and before
// the directory, no encryption, no later version needed than the limit, the same method (stored or deflated) in both headers, its sizes
// within the limits and its data inflating to exactly the stated size with the stated CRC-32.
// A reader that trusts the directory (Qt's ZIP reader) then reads only what the directory says.
class ZipDirectory
{
public:
    struct Limits
    {
        int maxEntries;
        qint64 maxEntryBytes;
        qint64 maxTotalBytes; // of all entries inflated
        // The highest "version needed to extract" taken: 20 for a reader of stored and deflated
        // entries only (Qt's refuses any later one), 0xFFFF for any.
        quint32 maxVersionNeeded;
    };

    struct Entry
    {
        QString name;
        bool directory = false; // the name ends in '/'; a directory holds no data
        bool link = false;      // made on Unix with the mode of a symbolic link
        quint32 madeBy = 0;
        quint32 externalAttributes = 0;
        QByteArray data; // inflated
    };

    // True when the whole archive passed; else Error() tells why, Entries() is empty, and
    // NoArchive() tells whether the bytes hold no end of a central directory at all.
    bool Read(const QByteArray &archive, const Limits &limits);
    const QList<Entry> &Entries() const { return m_entries; }
    QString Error() const { return m_error; }
    bool NoArchive() const { return m_noArchive; }

private:
    bool Fail(const QString &error);
    bool Inflate(const QByteArray &archive, qint64 start, quint32 compressedSize, quint32 size, int method,
                 QByteArray *out);

    QList<Entry> m_entries;
    QString m_error;
    bool m_noArchive = false;
};
