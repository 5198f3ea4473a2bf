/*
 * Keeps open file handles in a least-recently-used cache keyed by path, so that callers name a
 * file and never hold its handle. Reads, writes and size queries take the global mutex, get the
 * handle from Open and use it before unlocking, since a later insertion may delete it. A handle's
 * file position is shared by everyone using that path.
 */
#include "import/legacy/WdfFileCache.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {

// The mutex is not recursive: code that holds it may call Open and TryOpen, but not the public
// operations that lock it again.
QMutex& CacheMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

qint32 WdfFileIndexFromName(const QString& name)
{
    const int at = name.indexOf(QStringLiteral(".wdf"));
    if (at < 0)
        return -1;
    const QString stem = name.left(at);
    // The last dash counts, so "a-b-7.wdf" gives 7. A result of 0 can mean either a real index 0
    // or text that is no number.
    const int dash = stem.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return -2;
    bool ok = false;
    const qint32 index = stem.mid(dash + 1).toInt(&ok);
    return ok ? index : 0;
}

WdfFileCache::WdfFileCache()
{
    m_files.setMaxCost(kCapacity);
}

WdfFileCache* WdfFileCache::Instance()
{
    static WdfFileCache cache;
    return &cache;
}

QFile* WdfFileCache::TryOpen(const QString& path, QIODevice::OpenMode mode, bool append)
{
    auto* file = new QFile(path);
    if (!file->open(mode)) {
        delete file;
        return nullptr;
    }
    if (append)
        file->seek(file->size());
    // The cache owns the file from here on. Each file costs 1, so the maximum cost is a count of
    // files, and inserting into a full cache closes the least recently used one.
    m_files.insert(path, file, 1);
    return m_files.object(path);
}

QFile* WdfFileCache::Open(const QString& path, QIODevice::OpenMode mode, bool append)
{
    if (QFile* cached = m_files.object(path))
        return cached;
    QFile* file = TryOpen(path, mode, append);
    // Out of file handles: close the least recently used files one at a time and retry.
    while (!file && m_files.size() > 0) {
        // Lowering the limit below the current size closes a file at once: with 10 open and a
        // capacity of 256, the limit becomes 9, then 8 if the retry fails.
        m_files.setMaxCost(qMin(m_files.size(), m_files.maxCost()) - 1);
        file = TryOpen(path, mode, append);
    }
    m_files.setMaxCost(kCapacity);
    return file;
}

bool WdfFileCache::OpenReadOnly(const QString& path)
{
    QMutexLocker lock(&CacheMutex());
    return Open(path, QIODevice::ReadOnly, false) != nullptr;
}

qint64 WdfFileCache::ReadAt(const QString& path, qint64 offset, char* buffer, qint64 length,
                            bool keepPosition)
{
    QMutexLocker lock(&CacheMutex());
    QFile* file = Open(path, QIODevice::ReadOnly, false);
    if (!file)
        return -1;
    const qint64 previous = file->pos();
    if (!file->seek(offset))
        return -1;
    const qint64 n = file->read(buffer, length);
    // Read continues from the handle's current position, so a caller mixing both calls asks for
    // the old position back; otherwise it stays behind the bytes just read.
    if (keepPosition)
        file->seek(previous);
    return n;
}

qint64 WdfFileCache::Read(const QString& path, char* buffer, qint64 length)
{
    QMutexLocker lock(&CacheMutex());
    QFile* file = Open(path, QIODevice::ReadOnly, false);
    return file ? file->read(buffer, length) : -1;
}

qint64 WdfFileCache::Write(const QString& path, const char* data, qint64 length)
{
    QMutexLocker lock(&CacheMutex());
    // A handle opened here starts at the end of the file, so the data is appended; ReadWrite does
    // not truncate existing content.
    QFile* file = Open(path, QIODevice::ReadWrite, true);
    return file ? file->write(data, length) : -1;
}

qint64 WdfFileCache::WriteAt(const QString& path, qint64 offset, const char* data, qint64 length,
                             bool keepPosition)
{
    QMutexLocker lock(&CacheMutex());
    QFile* file = Open(path, QIODevice::ReadWrite, true);
    if (!file)
        return -1;
    const qint64 previous = file->pos();
    if (!file->seek(offset))
        return -1;
    const qint64 n = file->write(data, length);
    if (keepPosition)
        file->seek(previous);
    return n;
}

qint64 WdfFileCache::Size(const QString& path)
{
    QMutexLocker lock(&CacheMutex());
    QFile* file = Open(path, QIODevice::ReadOnly, false);
    const qint64 size = file ? file->size() : -1;
    // The handle goes only after its size was taken, because removing the entry deletes the QFile.
    m_files.remove(path);
    return size;
}

void WdfFileCache::Close(const QString& path)
{
    QMutexLocker lock(&CacheMutex());
    m_files.remove(path);
}

void WdfFileCache::Remove(const QString& path)
{
    QMutexLocker lock(&CacheMutex());
    // The handle is closed first, as Windows normally refuses to delete an open file.
    m_files.remove(path);
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void WdfFileCache::CloseIndex(qint32 index)
{
    QMutexLocker lock(&CacheMutex());
    // The keys are a copy, so entries can be removed during the loop. Only file names are
    // compared, so matching files in different folders are closed together.
    const QList<QString> keys = m_files.keys();
    for (const QString& key : keys)
        if (WdfFileIndexFromName(QFileInfo(key).fileName()) == index)
            m_files.remove(key);
}

int WdfFileCache::OpenCount()
{
    QMutexLocker lock(&CacheMutex());
    return m_files.size();
}
