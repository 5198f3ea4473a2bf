/*
 * Parses a ZIP archive from its end: the end record gives the central directory, and each
 * directory entry leads to a local header and its data. Read walks the entries in order and checks
 * an offset or size before using it, since the byte getters and Inflate do no bounds checks
 * against the archive themselves. One failed check ends the read through Fail, which drops the
 * entries gathered so far, so a caller sees the full list or none.
 */
#include "foundation/files/ZipDirectory.h"

#include <zlib.h>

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
    // Little-endian: the bytes 0x50 0x4b give 0x4b50. The quint8 casts keep bytes from 0x80 up
    // from being sign-extended into the higher bits.
    return quint32(quint8(b.at(int(at)))) | (quint32(quint8(b.at(int(at + 1)))) << 8);
}

quint32 Get32(const QByteArray &b, qint64 at)
{
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}

} // namespace

bool ZipDirectory::Fail(const QString &error)
{
    m_error = error;
    // Entries that passed before the failing one are dropped too. The false returned lets callers
    // fail in a single return statement.
    m_entries.clear();
    return false;
}

bool ZipDirectory::Read(const QByteArray &archive, const Limits &limits)
{
    m_entries.clear();
    m_error.clear();
    m_noArchive = false;
    const qint64 size = archive.size();
    // The end record: the last one within a comment's reach of the end, as readers look for it.
    qint64 end = -1;
    // The record is 22 bytes plus a comment of up to 65535, so the scan goes back at most 65557
    // bytes from the end. An archive under 22 bytes starts at a negative offset, skips the loop
    // and counts as no archive.
    for (qint64 at = size - EndOfDirectoryBytes; at >= 0 && at >= size - EndOfDirectoryBytes - MaxCommentBytes; --at) {
        if (Get32(archive, at) == EndOfDirectorySignature) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        m_noArchive = true;
        return Fail("no end of central directory");
    }
    const quint32 entriesHere = Get16(archive, end + 8);
    const quint32 entries = Get16(archive, end + 10);
    const quint32 directorySize = Get32(archive, end + 12);
    const quint32 directoryOffset = Get32(archive, end + 16);
    if (Get16(archive, end + 4) != 0 || Get16(archive, end + 6) != 0 || entriesHere != entries)
        return Fail("multi-part archive");
    if (entries > quint32(limits.maxEntries))
        return Fail("too many entries");
    // Added in 64 bits: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in 32 bits
    // and pass the check below.
    const qint64 directoryEnd = qint64(directoryOffset) + directorySize;
    if (directoryEnd > end)
        return Fail("central directory out of the file");

    qint64 total = 0;
    qint64 at = directoryOffset;
    for (quint32 i = 0; i < entries; ++i) {
        // The fixed 46 bytes must fit before the fields below are read. Their variable lengths are
        // then checked through next before the name is taken.
        if (at + DirectoryEntryBytes > directoryEnd || Get32(archive, at) != DirectorySignature)
            return Fail("bad central directory entry");
        Entry entry;
        entry.madeBy = Get16(archive, at + 4);
        const quint32 versionNeeded = Get16(archive, at + 6);
        const quint32 flags = Get16(archive, at + 8);
        const int method = int(Get16(archive, at + 10));
        const quint32 crc = Get32(archive, at + 16);
        const quint32 compressedSize = Get32(archive, at + 20);
        const quint32 uncompressedSize = Get32(archive, at + 24);
        const quint32 nameLength = Get16(archive, at + 28);
        const quint32 extraLength = Get16(archive, at + 30);
        const quint32 commentLength = Get16(archive, at + 32);
        entry.externalAttributes = Get32(archive, at + 38);
        // The high byte of madeBy is the system, 3 for Unix, where the upper half of the
        // attributes holds the file mode. Attributes of 0xA1FF0000 give mode 0xA1FF, whose type
        // bits 0xA000 mark a symbolic link.
        entry.link = (entry.madeBy >> 8) == 3 && ((entry.externalAttributes >> 16) & 0xF000) == 0xA000;
        const quint32 localOffset = Get32(archive, at + 42);
        const qint64 next = at + DirectoryEntryBytes + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            return Fail("bad central directory entry");
        const QByteArray rawName = archive.mid(int(at + DirectoryEntryBytes), int(nameLength));
        // Flag bit 11 (0x800) marks the name as UTF-8.
        entry.name = (flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        entry.directory = entry.name.endsWith('/');
        at = next;

        if (flags & 0x1)
            return Fail("encrypted entry " + entry.name);
        if (versionNeeded > limits.maxVersionNeeded)
            return Fail("later ZIP version needed: " + entry.name);
        if (uncompressedSize > quint64(limits.maxEntryBytes) || compressedSize > quint64(size))
            return Fail("entry too large: " + entry.name);
        // Sums the stated sizes before this entry is inflated, so an archive over the limit is
        // refused without unpacking the entry that crosses it.
        total += uncompressedSize;
        if (total > limits.maxTotalBytes)
            return Fail("archive too large when extracted");
        if (entry.directory && uncompressedSize != 0)
            return Fail("directory with data: " + entry.name);
        if (qint64(localOffset) + LocalHeaderBytes > directoryOffset || Get32(archive, localOffset) != LocalSignature)
            return Fail("bad local header: " + entry.name);
        // A reader may take the method from either header.
        if (int(Get16(archive, localOffset + 8)) != method)
            return Fail("methods differ: " + entry.name);
        // The name and extra lengths come from the local header, since they may differ from the
        // directory's. A header at 0 with a 5-byte name and no extra field puts the data at 35.
        const qint64 dataStart =
            qint64(localOffset) + LocalHeaderBytes + Get16(archive, localOffset + 26) + Get16(archive, localOffset + 28);
        if (dataStart + compressedSize > directoryOffset)
            return Fail("entry data out of the file: " + entry.name);
        // Inflate leaves its bare reason in m_error, and Fail replaces it with the same text plus
        // the entry name, such as "damaged data: a.txt".
        if (!Inflate(archive, dataStart, compressedSize, uncompressedSize, method, &entry.data))
            return Fail(m_error + ": " + entry.name);
        if (quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size()))) != crc)
            return Fail("CRC mismatch: " + entry.name);
        m_entries.append(entry);
    }
    return true;
}

// Unpacks one entry into out. The caller must already have checked that compressedSize bytes from
// start lie inside the archive.
bool ZipDirectory::Inflate(const QByteArray &archive, qint64 start, quint32 compressedSize, quint32 size,
                           int method, QByteArray *out)
{
    const auto *input = reinterpret_cast<const Bytef *>(archive.constData() + start);
    if (method == 0) {
        // Stored data is copied by size while the caller's range check used compressedSize, so the
        // two must agree for the copy to stay in range.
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
    // Negative window bits select raw deflate, since ZIP entries carry no zlib header or trailer.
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
    // With a stated size of 10 the buffer holds 11. Data of 12 bytes fills it, so produced is 11
    // and it is reported as longer than stated; data that ends after 8 is reported as damaged.
    if (result != Z_STREAM_END || produced != size) {
        m_error = produced > size ? "data longer than stated" : "damaged data";
        return false;
    }
    // Drops the spare byte, so the caller's CRC covers just the entry's data.
    out->resize(int(size));
    return true;
}
