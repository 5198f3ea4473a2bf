#pragma once

#include <QCache>
#include <QFile>
#include <QMutex>
#include <QString>

// The index a data file's name carries ("bus-12.wdf" gives 12): -1 without ".wdf", -2 without
// "-", 0 when the text after the last "-" is not a number.
qint32 WdfFileIndexFromName(const QString& name);

// The process-wide cache of open legacy data files: up to 256 files stay open, the least
// recently used are closed when an open fails, and one global mutex serialises every operation.
class WdfFileCache
{
public:
    static constexpr int kCapacity = 256;

    static WdfFileCache* Instance();

    qint64 ReadAt(const QString& path, qint64 offset, char* buffer, qint64 length, bool keepPosition);
    qint64 Read(const QString& path, char* buffer, qint64 length);
    qint64 Write(const QString& path, const char* data, qint64 length);
    qint64 WriteAt(const QString& path, qint64 offset, const char* data, qint64 length,
                   bool keepPosition);
    qint64 Size(const QString& path);
    // Opens the file (read-only) into the cache; false when it cannot be opened.
    bool OpenReadOnly(const QString& path);
    void Close(const QString& path);
    void Remove(const QString& path);
    void CloseIndex(qint32 index);
    int OpenCount();

private:
    WdfFileCache();
    QFile* Open(const QString& path, QIODevice::OpenMode mode, bool append);
    QFile* TryOpen(const QString& path, QIODevice::OpenMode mode, bool append);

    QCache<QString, QFile> m_files;
};
