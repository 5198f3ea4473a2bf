#include "foundation/files/WholeFile.h"

#include "foundation/files/FileNameRoom.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text before the last name, with its "/" ("" for a name without a folder).
QByteArray FolderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// The folder as a path the system can open.
QByteArray Openable(const QByteArray &folder)
{
    return folder.isEmpty() ? QByteArray(".") : folder;
}

// The file a path leads to: a link is followed (a relative one from its own folder) to what it
// names, also when that is not there yet; anything else is the path itself.
QByteArray FollowLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (size <= 0 || size >= target.size())
            return path;
        target.truncate(int(size));
        path = target.startsWith('/') ? target : FolderOf(path) + target;
    }
    return path; // a loop of links: the system's own answer comes with the rename
}

QByteArray RandomLetters(int count)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out(count, '\0');
    for (char &c : out)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return out;
}

// A new name beside the file at path: the file's name and ".XXXXXX", cut so that it is no longer
// than the longest name of the folder's file system and the whole path no longer than the system
// takes; where even that is too long, as long as the file's own name.
QByteArray NewName(const QByteArray &folder, const QByteArray &name)
{
    constexpr int kRandom = 6;
    const int room = int(qMin<long>(FileNameRoom::Longest(folder), long(PATH_MAX) - 1 - folder.size()));
    if (room >= kRandom + 1)
        return FileNameRoom::Cut(name, room - kRandom - 1) + '.' + RandomLetters(kRandom);
    return RandomLetters(qMax(room, 1));
}

} // namespace

WholeFile::WholeFile(const QString &target) : m_target(target) {}

WholeFile::~WholeFile()
{
    Drop();
}

void WholeFile::SetFileName(const QString &target)
{
    if (!IsOpen())
        m_target = target;
}

bool WholeFile::Open()
{
    Drop();
    m_error = 0;
    m_written = 0;
    if (m_target.isEmpty()) {
        Fail(ENOENT);
        return false;
    }
    m_final = FollowLinks(QFile::encodeName(m_target));
    m_folder = FolderOf(m_final);
    const QByteArray name = m_final.mid(m_folder.size());
    if (name.isEmpty()) {
        Fail(EISDIR);
        return false;
    }
    if (name.size() > FileNameRoom::Longest(m_folder)) {
        Fail(ENAMETOOLONG);
        return false;
    }
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray temp = m_folder + NewName(m_folder, name);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            return true;
        }
        if (errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    Fail(EEXIST);
    return false;
}

bool WholeFile::Write(const char *data, qint64 size)
{
    if (m_error != 0 || m_fd < 0)
        return false;
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(m_fd, data + done, size_t(size - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        if (written == 0) { // a regular file takes no bytes only when the disk has no room
            Fail(ENOSPC);
            return false;
        }
        done += written;
        m_written += written;
    }
    return true;
}

bool WholeFile::Commit()
{
    return CommitAs(QFile::decodeName(m_final));
}

bool WholeFile::CommitAs(const QString &path)
{
    if (m_fd < 0 || m_error != 0) {
        if (m_error == 0)
            Fail(EBADF);
        Drop();
        return false;
    }
    const QByteArray destination = FollowLinks(QFile::encodeName(path));
    // The replaced file's permissions; a new file has those of the user's file mode mask.
    struct stat info;
    if (::stat(destination.constData(), &info) == 0 && S_ISREG(info.st_mode))
        (void)::fchmod(m_fd, info.st_mode & 07777);
    if (::fsync(m_fd) != 0) {
        Fail(errno);
        Drop();
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        Fail(errno);
        Drop();
        return false;
    }
    if (::rename(m_temp.constData(), destination.constData()) != 0) {
        Fail(errno);
        Drop();
        return false;
    }
    m_temp.clear();
    // The new name on the disk too; the file is whole whatever this answers.
    const int folder = ::open(Openable(FolderOf(destination)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

void WholeFile::Cancel()
{
    Drop();
}

QString WholeFile::ErrorString() const
{
    return m_error == 0 ? QString() : qt_error_string(m_error);
}

QString WholeFile::TempName() const
{
    return QFile::decodeName(m_temp);
}

bool WholeFile::Save(const QString &path, const QByteArray &bytes, QString *why)
{
    WholeFile file(path);
    const bool saved = file.Open() && file.Write(bytes) && file.Commit();
    if (why != nullptr)
        *why = file.ErrorString();
    return saved;
}

bool WholeFile::Copy(const QString &from, const QString &to, QString *why)
{
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        if (why != nullptr)
            *why = qt_error_string(errno);
        return false;
    }
    WholeFile file(to);
    int readError = 0;
    if (file.Open()) {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t size = ::read(source, buffer.data(), size_t(buffer.size()));
            if (size < 0 && errno == EINTR)
                continue;
            if (size < 0)
                readError = errno;
            if (size <= 0 || !file.Write(buffer.constData(), size))
                break;
        }
    }
    ::close(source);
    if (readError != 0) {
        file.Cancel();
        if (why != nullptr)
            *why = qt_error_string(readError);
        return false;
    }
    const bool copied = file.Commit();
    if (why != nullptr)
        *why = file.ErrorString();
    return copied;
}

void WholeFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

void WholeFile::Drop()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}
