#pragma once

// Failures of the system itself, for the files below one folder: a write that the disk takes only
// part of and then refuses, a sync that fails, a rename that fails, a folder that cannot be made.
// A suite links the object library vel_system_call_faults, which puts its own write, fsync, rename
// and mkdir in front of the C library's: every call of the suite and of the program's code in it
// goes through them, and goes on to the C library's unless a fault is armed for the file's folder.

#include <QByteArray>
#include <QString>

namespace SystemCallFaults {

// From now on, the files whose path starts with folder (as the system names them: no link in
// it) take at most room more bytes in all; the write that reaches past it writes what fits and the
// next one fails with error (ENOSPC: a full disk).
void LimitWrites(const QString &folder, qint64 room, int error);
// fsync of such a file fails with error.
void FailSync(const QString &folder, int error);
// rename to a name below folder fails with error.
void FailRename(const QString &folder, int error);
// mkdir of a name below folder (not of folder itself) fails with error.
void FailMakeFolder(const QString &folder, int error);
// No fault any more.
void Clear();

// Clears the faults when it goes, so that a failing row leaves none for the next.
struct Scope
{
    Scope() = default;
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    ~Scope() { Clear(); }
};

} // namespace SystemCallFaults
