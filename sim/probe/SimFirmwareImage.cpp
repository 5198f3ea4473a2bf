/*
 * Builds and checks firmware images in memory. Make and Parse share the sync pattern and the
 * little-endian field helpers, so a change to the layout must be made in both.
 */
#include "sim/probe/SimFirmwareImage.h"

#include <zlib.h>

namespace {

void Put(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i)));
}

quint32 Get(const QByteArray &in, int at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(quint8(in.at(at + i))) << (8 * i);
    return value;
}

} // namespace

QByteArray SimFirmwareImage::SyncPattern()
{
    QByteArray pattern(32, char(0xFF));
    pattern += QByteArray::fromHex("000000BB11220044");
    pattern += QByteArray(8, char(0xFF));
    pattern += QByteArray::fromHex("AA995566");
    return pattern;
}

QByteArray SimFirmwareImage::Make(quint8 revision, quint8 build, quint16 id, const QByteArray &payload,
                                  const QByteArray &header)
{
    QByteArray body;
    Put(body, revision, 1);
    Put(body, build, 1);
    Put(body, id, 2);
    Put(body, quint32(payload.size()), 4);
    body += payload;
    QByteArray image = header + SyncPattern() + body;
    // The checksum leaves out the header and the sync pattern, so an image stays valid when its
    // header is cut off.
    Put(image, quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), 4);
    return image;
}

bool SimFirmwareImage::Parse(const QByteArray &bytes, Info *info)
{
    const QByteArray sync = SyncPattern();
    // The header, when there is one, is short text: look for the pattern near the start only.
    const int at = bytes.left(4096).indexOf(sync);
    // The whole 52-byte pattern must lie within those 4096 bytes, so it can start at offset 4044
    // at the latest.
    if (at < 0)
        return false;
    const int body = at + sync.size();
    if (bytes.size() < body + 8)
        return false;
    const quint32 length = Get(bytes, body + 4, 4);
    // The first test keeps the length within int range for the cast below, and the sum is taken in
    // 64 bits so that a huge length cannot wrap. Bytes after the checksum are accepted and
    // ignored.
    if (length > quint32(bytes.size()) || qint64(body) + 8 + length + 4 > bytes.size())
        return false;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + body), uInt(8 + length)));
    if (crc != Get(bytes, body + 8 + int(length), 4))
        return false;
    // Filled in only after every check has passed, so a failed parse leaves the caller's info
    // untouched.
    info->revision = quint8(bytes.at(body));
    info->build = quint8(bytes.at(body + 1));
    info->id = quint16(Get(bytes, body + 2, 2));
    return true;
}
