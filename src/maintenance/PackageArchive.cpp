#include "maintenance/PackageArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <zlib.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr quint32 EndOfDirectorySignature = 0x06054b50;
constexpr quint32 DirectorySignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;
constexpr int EndOfDirectoryBytes = 22;
constexpr int DirectoryEntryBytes = 46;
constexpr int LocalHeaderBytes = 30;
constexpr int MaxCommentBytes = 0xFFFF;

quint32 Get16(const QByteArray &b, qint64 at)
{
    return quint32(quint8(b.at(int(at)))) | (quint32(quint8(b.at(int(at + 1)))) << 8);
}

quint32 Get32(const QByteArray &b, qint64 at)
{
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}

// The entry's path inside the folder, or empty when the name would leave it.
QString InsidePath(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':') || name.contains(QChar(0)))
        return QString();
    const QStringList parts = name.split('/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == ".." || part == ".")
            return QString();
    }
    if (parts.isEmpty())
        return QString();
    const QString root = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(root + '/' + parts.join('/'));
    return path.startsWith(root + '/') ? path : QString();
}

} // namespace

bool PackageArchive::Fail(const QString &error)
{
    m_error = error;
    m_entries.clear();
    return false;
}

bool PackageArchive::Extract(const QString &archivePath, const QString &folder)
{
    m_entries.clear();
    m_error.clear();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail("cannot open the archive");
    if (file.size() > MaxTotalBytes + (16 << 20))
        return Fail("archive too large");
    const QByteArray archive = file.readAll();
    if (!ReadEntries(archive, folder))
        return false;

    // Everything checked: written into a folder of its own beside the target, which takes the
    // target's place only once every entry is there. A write that fails midway (a name too long
    // for the file system, a file where a folder must go) leaves nothing new behind.
    const QFileInfo target(QDir::cleanPath(folder));
    QTemporaryDir staging(target.absolutePath() + "/." + target.fileName() + "-XXXXXX");
    if (!staging.isValid())
        return Fail("cannot create a folder beside " + folder);
    for (const Entry &entry : qAsConst(m_entries)) {
        const QString path = InsidePath(staging.path(), entry.name);
        if (entry.directory) {
            if (!QDir().mkpath(path))
                return Fail("cannot create " + entry.name);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return Fail("cannot create the folder of " + entry.name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(entry.data) != entry.data.size()
            || !out.flush())
            return Fail("cannot write " + entry.name);
    }
    // An existing target keeps its permissions; one that is there must be empty, and is replaced
    // in one step.
    if (target.exists() && !QFile::setPermissions(staging.path(), QFile::permissions(target.absoluteFilePath())))
        return Fail("cannot set the permissions of " + folder);
    if (::rename(QFile::encodeName(staging.path()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        const int error = errno;
        return Fail(error == ENOTEMPTY || error == EEXIST ? folder + " is not empty"
                                                          : "cannot move the files into " + folder);
    }
    staging.setAutoRemove(false);
    m_entries.clear();
    return true;
}

bool PackageArchive::ReadEntries(const QByteArray &archive, const QString &folder)
{
    const qint64 size = archive.size();
    if (size < EndOfDirectoryBytes)
        return Fail("not an archive");
    qint64 end = -1;
    for (qint64 at = size - EndOfDirectoryBytes; at >= 0 && at >= size - EndOfDirectoryBytes - MaxCommentBytes; --at) {
        if (Get32(archive, at) == EndOfDirectorySignature) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return Fail("no end of central directory");
    const quint32 entriesHere = Get16(archive, end + 8);
    const quint32 entries = Get16(archive, end + 10);
    const quint32 directorySize = Get32(archive, end + 12);
    const quint32 directoryOffset = Get32(archive, end + 16);
    if (Get16(archive, end + 4) != 0 || Get16(archive, end + 6) != 0 || entriesHere != entries)
        return Fail("multi-part archive");
    if (entries > quint32(MaxEntries))
        return Fail("too many entries");
    if (qint64(directoryOffset) + directorySize > end)
        return Fail("central directory out of the file");

    qint64 total = 0;
    qint64 at = directoryOffset;
    QSet<QString> names;
    for (quint32 i = 0; i < entries; ++i) {
        if (at + DirectoryEntryBytes > qint64(directoryOffset) + directorySize || Get32(archive, at) != DirectorySignature)
            return Fail("bad central directory entry");
        const quint32 madeBy = Get16(archive, at + 4);
        const quint32 flags = Get16(archive, at + 8);
        const int method = int(Get16(archive, at + 10));
        const quint32 crc = Get32(archive, at + 16);
        const quint32 compressedSize = Get32(archive, at + 20);
        const quint32 uncompressedSize = Get32(archive, at + 24);
        const quint32 nameLength = Get16(archive, at + 28);
        const quint32 extraLength = Get16(archive, at + 30);
        const quint32 commentLength = Get16(archive, at + 32);
        const quint32 externalAttributes = Get32(archive, at + 38);
        const quint32 localOffset = Get32(archive, at + 42);
        const qint64 next = at + DirectoryEntryBytes + nameLength + extraLength + commentLength;
        if (next > qint64(directoryOffset) + directorySize)
            return Fail("bad central directory entry");
        const QByteArray rawName = archive.mid(int(at + DirectoryEntryBytes), int(nameLength));
        const QString name = (flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        at = next;

        if (flags & 0x1)
            return Fail("encrypted entry " + name);
        const quint32 unixType = (externalAttributes >> 16) & 0xF000;
        if ((madeBy >> 8) == 3 && unixType == 0xA000)
            return Fail("link " + name);
        if (InsidePath(folder, name).isEmpty())
            return Fail("entry outside the folder: " + name);
        if (names.contains(name))
            return Fail("entry twice: " + name);
        names.insert(name);
        if (uncompressedSize > quint32(MaxEntryBytes) || compressedSize > quint32(size))
            return Fail("entry too large: " + name);
        total += uncompressedSize;
        if (total > MaxTotalBytes)
            return Fail("archive too large when extracted");

        Entry entry;
        entry.name = name;
        entry.directory = name.endsWith('/');
        if (entry.directory) {
            if (uncompressedSize != 0)
                return Fail("directory with data: " + name);
            m_entries.append(entry);
            continue;
        }
        if (qint64(localOffset) + LocalHeaderBytes > directoryOffset || Get32(archive, localOffset) != LocalSignature)
            return Fail("bad local header: " + name);
        const qint64 dataStart =
            qint64(localOffset) + LocalHeaderBytes + Get16(archive, localOffset + 26) + Get16(archive, localOffset + 28);
        if (dataStart + compressedSize > directoryOffset)
            return Fail("entry data out of the file: " + name);
        if (!Inflate(archive, dataStart, compressedSize, uncompressedSize, method, &entry.data))
            return Fail(m_error + ": " + name);
        if (quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size()))) != crc)
            return Fail("CRC mismatch: " + name);
        m_entries.append(entry);
    }
    return true;
}

bool PackageArchive::Inflate(const QByteArray &archive, qint64 start, quint32 compressedSize, quint32 size,
                             int method, QByteArray *out)
{
    const auto *input = reinterpret_cast<const Bytef *>(archive.constData() + start);
    if (method == 0) {
        if (compressedSize != size) {
            m_error = "stored size mismatch";
            return false;
        }
        *out = QByteArray(reinterpret_cast<const char *>(input), int(size));
        return true;
    }
    if (method != 8) {
        m_error = "unknown compression";
        return false;
    }
    // One byte more than stated: data that fills it is longer than the entry says.
    out->resize(int(size) + 1);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        m_error = "inflate failed";
        return false;
    }
    stream.next_in = const_cast<Bytef *>(input);
    stream.avail_in = compressedSize;
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = size + 1;
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size) {
        m_error = produced > size ? "data longer than stated" : "damaged data";
        return false;
    }
    out->resize(int(size));
    return true;
}
