/*
 * Defines write, fsync, rename and mkdir with C linkage, so that calls bound to them can be made
 * to fail on purpose. Each checks whether its fault is armed and whether the path it works on lies
 * below the armed folder; if so it sets errno and returns -1, though write first lets through what
 * still fits. Otherwise the call goes to the next definition, found by dlsym. The settings sit in
 * one record behind a mutex, and an atomic flag lets calls skip that lock while nothing is armed.
 */
#include "support/SystemCallFaults.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fault is off while its error is 0 or its folder is empty; lock covers all the other fields.
struct Faults
{
    std::mutex lock;
    QByteArray writeFolder;
    qint64 room = 0;
    int writeError = 0;
    QByteArray syncFolder;
    int syncError = 0;
    QByteArray renameFolder;
    int renameError = 0;
    QByteArray makeFolder;
    int makeError = 0;
};

Faults &State()
{
    // Built on first use, so a call made during static initialisation already finds it
    // constructed.
    static Faults faults;
    return faults;
}

std::atomic<bool> g_armed{false};

QByteArray Canonical(const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    // canonicalPath() is empty for a folder that does not exist; the cleaned name is used then,
    // with any links left in it.
    QByteArray path = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
    // The slash ends the prefix at a folder boundary: /tmp/a/ matches /tmp/a/x but not /tmp/ab/x.
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// The path of an open file, as the system names it.
QByteArray PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t size = ::readlink(link, path, sizeof path - 1);
    return size > 0 ? QByteArray(path, int(size)) : QByteArray();
}

// The path of a name that may not be there yet: its folder resolved, its name as given.
QByteArray PathOfName(const char *name)
{
    const QByteArray given(name);
    const int slash = given.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : given.left(slash + 1);
    char resolved[PATH_MAX];
    if (::realpath(folder.constData(), resolved) == nullptr)
        return given;
    return QByteArray(resolved) + '/' + given.mid(slash + 1);
}

// RTLD_NEXT searches the objects after the one holding this code; a plain call by name would come
// back here and recurse without end.
template <typename F> F Next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Arms the fault of one call: error for the files below folder.
void Arm(QByteArray Faults::*folderOf, int Faults::*errorOf, const QString &folder, int error)
{
    Faults &f = State();
    std::lock_guard<std::mutex> hold(f.lock);
    f.*folderOf = Canonical(folder);
    f.*errorOf = error;
    g_armed = true;
}

// The error a call armed with Arm fails with for the path that path() gives (asked only while a
// fault is armed), or 0.
template <typename Path> int ArmedError(QByteArray Faults::*folderOf, int Faults::*errorOf, const Path &path)
{
    if (!g_armed.load())
        return 0;
    Faults &f = State();
    std::lock_guard<std::mutex> hold(f.lock);
    const QByteArray &folder = f.*folderOf;
    return f.*errorOf != 0 && !folder.isEmpty() && path().startsWith(folder) ? f.*errorOf : 0;
}

} // namespace

namespace SystemCallFaults {

// room is one allowance shared by all files below folder; a second call replaces both the folder
// and what was left.
void LimitWrites(const QString &folder, qint64 room, int error)
{
    Faults &f = State();
    std::lock_guard<std::mutex> hold(f.lock);
    f.writeFolder = Canonical(folder);
    f.room = room;
    f.writeError = error;
    g_armed = true;
}

void FailSync(const QString &folder, int error)
{
    Arm(&Faults::syncFolder, &Faults::syncError, folder, error);
}

void FailRename(const QString &folder, int error)
{
    Arm(&Faults::renameFolder, &Faults::renameError, folder, error);
}

void FailMakeFolder(const QString &folder, int error)
{
    Arm(&Faults::makeFolder, &Faults::makeError, folder, error);
}

void Clear()
{
    Faults &f = State();
    std::lock_guard<std::mutex> hold(f.lock);
    f.writeFolder.clear();
    f.room = 0;
    f.writeError = 0;
    f.syncFolder.clear();
    f.syncError = 0;
    f.renameFolder.clear();
    f.renameError = 0;
    f.makeFolder.clear();
    f.makeError = 0;
    // A call that saw the flag still set takes the lock, finds error 0 and goes through to the
    // next definition.
    g_armed = false;
}

} // namespace SystemCallFaults

extern "C" {

ssize_t write(int fd, const void *data, size_t size)
{
    using Write = ssize_t (*)(int, const void *, size_t);
    static const Write next = Next<Write>("write");
    if (g_armed.load()) {
        Faults &f = State();
        std::unique_lock<std::mutex> hold(f.lock);
        if (f.writeError != 0 && !f.writeFolder.isEmpty() && PathOf(fd).startsWith(f.writeFolder)) {
            if (f.room <= 0) {
                errno = f.writeError;
                return -1;
            }
            // With room 10, a write of 16 passes on 10 bytes; if all are written it returns 10,
            // room drops to 0 and the next write fails.
            const size_t taken = size_t(qMin<qint64>(f.room, qint64(size)));
            hold.unlock();
            const ssize_t written = next(fd, data, taken);
            hold.lock();
            // A failed write returns -1, and subtracting that would add to the room.
            if (written > 0)
                f.room -= written;
            return written;
        }
    }
    return next(fd, data, size);
}

int fsync(int fd)
{
    using Sync = int (*)(int);
    static const Sync next = Next<Sync>("fsync");
    if (const int error = ArmedError(&Faults::syncFolder, &Faults::syncError, [fd] { return PathOf(fd); })) {
        errno = error;
        return -1;
    }
    return next(fd);
}

int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const Rename next = Next<Rename>("rename");
    // Only the new name is checked; a source below the folder does not trigger the fault.
    if (const int error = ArmedError(&Faults::renameFolder, &Faults::renameError, [to] { return PathOfName(to); })) {
        errno = error;
        return -1;
    }
    return next(from, to);
}

int mkdir(const char *path, mode_t mode)
{
    using Make = int (*)(const char *, mode_t);
    static const Make next = Next<Make>("mkdir");
    if (const int error = ArmedError(&Faults::makeFolder, &Faults::makeError, [path] { return PathOfName(path); })) {
        errno = error;
        return -1;
    }
    return next(path, mode);
}

} // extern "C"
