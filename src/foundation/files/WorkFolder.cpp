/*
 * Ties each temporary folder to a process-wide record guarded by one mutex. The constructor enters
 * its folder, the destructor takes it out, and RemoveAll empties the record and sets a flag that
 * turns later constructors away.
 */
#include "foundation/files/WorkFolder.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

struct Record
{
    QMutex mutex;
    // Points into living WorkFolder objects, which cannot be copied and take their pointer out
    // before they die.
    QSet<QTemporaryDir *> folders;
    bool removed = false;
};

Record &TheRecord()
{
    static Record record;
    return record;
}

} // namespace

WorkFolder::WorkFolder()
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    // m_folder has already made its folder by now, so a refused one is deleted again and m_path
    // stays empty.
    if (record.removed) {
        m_folder.remove();
        return;
    }
    if (m_folder.isValid()) {
        m_path = m_folder.path();
        record.folders.insert(&m_folder);
    }
}

WorkFolder::~WorkFolder()
{
    // Removed under the lock: RemoveAll never finds a folder half removed by its owner.
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    record.folders.remove(&m_folder);
    m_folder.remove();
}

bool WorkFolder::IsValid() const
{
    // An empty path must be ruled out first, because QDir("") means the current folder, which
    // exists.
    return !m_path.isEmpty() && QDir(m_path).exists();
}

QString WorkFolder::Path() const
{
    return m_path;
}

QStringList WorkFolder::Paths()
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    QStringList paths;
    for (const QTemporaryDir *folder : qAsConst(record.folders))
        paths.append(folder->path());
    paths.sort();
    return paths;
}

QStringList WorkFolder::RemoveAll()
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    record.removed = true;
    QStringList paths;
    for (QTemporaryDir *folder : qAsConst(record.folders)) {
        paths.append(folder->path());
        folder->remove();
    }
    record.folders.clear();
    paths.sort();
    return paths;
}
