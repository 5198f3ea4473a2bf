/*
 * Reads a ZIP file from its end: finds the end record, takes the entry count and the directory's
 * size and place from it, and walks the directory header by header. A failed check gives no value
 * instead of a partial list.
 */
#include "coregen/ZipEntryNames.h"

#include <QFile>

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 EntrySignature = 0x02014b50;
constexpr int EndRecordBytes = 22;
constexpr int MaxCommentBytes = 0xFFFF;
constexpr int EntryHeaderBytes = 46;

// The cast to quint8 keeps a byte above 0x7F from spreading its sign bit. The low byte comes
// first, so 50 4B reads as 0x4B50.
quint32 Le16(const QByteArray &b, int at)
{
    return quint32(quint8(b.at(at))) | quint32(quint8(b.at(at + 1))) << 8;
}

quint32 Le32(const QByteArray &b, int at)
{
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

} // namespace

std::optional<QStringList> ZipEntryNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < EndRecordBytes)
        return std::nullopt;
    // A comment of up to 65535 bytes may follow the record, so a file of 100000 bytes is searched
    // from 34443 on.
    const qint64 tailStart = qMax<qint64>(0, size - EndRecordBytes - MaxCommentBytes);
    if (!file.seek(tailStart))
        return std::nullopt;
    const QByteArray tail = file.read(size - tailStart);
    int end = -1;
    for (int at = tail.size() - EndRecordBytes; at >= 0; --at) {
        if (Le32(tail, at) == EndSignature) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return std::nullopt;
    const quint32 count = Le16(tail, end + 10);
    const qint64 dirSize = Le32(tail, end + 12);
    const qint64 dirOffset = Le32(tail, end + 16);
    // The directory must not reach into the end record; the 64-bit sum cannot wrap.
    if (dirOffset + dirSize > tailStart + end || !file.seek(dirOffset))
        return std::nullopt;
    const QByteArray dir = file.read(dirSize);
    if (dir.size() != dirSize)
        return std::nullopt;
    QStringList names;
    int at = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (at + EntryHeaderBytes > dir.size() || Le32(dir, at) != EntrySignature)
            return std::nullopt;
        const int nameBytes = int(Le16(dir, at + 28));
        const int extraBytes = int(Le16(dir, at + 30));
        const int commentBytes = int(Le16(dir, at + 32));
        const qint64 next = qint64(at) + EntryHeaderBytes + nameBytes + extraBytes + commentBytes;
        if (next > dir.size())
            return std::nullopt;
        const QByteArray name = dir.mid(at + EntryHeaderBytes, nameBytes);
        // Flag bit 11 marks a UTF-8 name.
        const bool utf8 = (Le16(dir, at + 8) & 0x0800) != 0;
        names.append(utf8 ? QString::fromUtf8(name) : QString::fromLocal8Bit(name));
        at = int(next);
    }
    return names;
}
