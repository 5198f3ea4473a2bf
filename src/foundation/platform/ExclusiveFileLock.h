#pragma once

#include <QString>

// An exclusive lock between processes on a file, held from construction to destruction. The
// system lets go of it when its holder ends in any way, killed included, so it never outlives the
// process that took it. The file is made when missing and never removed: a file removed while
// another process waits on it would let a third lock a new file of the same name at the same time.
// When the file can be neither made nor opened, nothing is locked.
class ExclusiveFileLock
{
public:
    explicit ExclusiveFileLock(const QString &path);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

private:
    int m_fd = -1;
};
