/*
 * Finds out whether a path can be read by really opening it, then closes it again and hands back
 * only the reason for a refusal.
 */
#include "foundation/files/ReadableFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReadableFile {

QString Problem(const QString &path)
{
    if (path.isEmpty())
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    // Without waiting: a pipe nobody writes to opens at once.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat status = {};
    // The system opens a folder read-only without complaint, so only the file's mode tells it
    // apart; if fstat fails, the path passes as readable.
    const bool folder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(descriptor);
    return folder ? QString::fromLocal8Bit(std::strerror(EISDIR)) : QString();
}

} // namespace ReadableFile
