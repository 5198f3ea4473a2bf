/*
 * Walks the tagged records at the front of the file in one loop: a tag byte picks how the bytes
 * after it are read, and tag 0x00 ends the walk. Read must run before the getters or
 * IsDatabaseUuid mean anything. It only stores the identifier; whether it is the right one is
 * asked separately, which FileReader::Open does last.
 */
#include "sigdb/read/HeaderReader.h"

#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/SdfReadResult.h"

#include <QUuid>
#include <QtEndian>

#include <limits>

namespace {
const char kDatabaseUuid[] = "48889c38-d468-11e9-bb65-2a2ae2dbcce4";
}

HeaderReader::HeaderReader(FileBuffer *buffer) : m_buffer(buffer) {}

int HeaderReader::Read()
{
    m_sectionOffsets.clear();
    m_samplesInfoOffset = -1;
    m_hasUuid = false;
    m_buffer->SetWindowSize(kWindowSize);
    m_buffer->SetRefillThreshold(kRefillThreshold);
    int result = SdfReadOk;
    if (m_buffer->Seek(0) != 0)
        result = SdfReadCorrupt;
    while (result == SdfReadOk) {
        quint8 tag = 0;
        if (m_buffer->ReadByte(&tag) != 0) {
            result = SdfReadCorrupt;
            break;
        }
        if (tag == 0x00)
            break;
        switch (tag) {
        case 0x01: {
            uchar raw[16];
            if (m_buffer->ReadRaw(raw, 16) != 0) {
                result = SdfReadBadUuidRecord;
                // Leaves only the switch; the loop then stops because result is no longer
                // SdfReadOk.
                break;
            }
            // The first three fields are stored little-endian, the last eight bytes in plain
            // order: raw bytes 9c 88 give data2 = 0x889c.
            m_uuid.data1 = qFromLittleEndian<quint32>(raw);
            m_uuid.data2 = qFromLittleEndian<quint16>(raw + 4);
            m_uuid.data3 = qFromLittleEndian<quint16>(raw + 6);
            for (int i = 0; i < 8; ++i)
                m_uuid.data4[i] = raw[8 + i];
            m_hasUuid = true;
            break;
        }
        case 0x02: {
            uchar raw[4];
            if (m_buffer->ReadRaw(raw, 4) != 0)
                result = SdfReadBadVersionRecord;
            else
                m_version = qFromLittleEndian<quint32>(raw);
            break;
        }
        case 0x03: {
            quint64 offset = 0;
            if (m_buffer->ReadCompact(&offset) != 0)
                result = SdfReadBadSectionOffset;
            else
                m_sectionOffsets.append(qint64(offset));
            break;
        }
        case 0x04: {
            quint64 offset = 0;
            if (m_buffer->ReadCompact(&offset) != 0)
                result = SdfReadBadSamplesInfoOffset;
            else
                m_samplesInfoOffset = qint64(offset);
            // A value of 2^63 or more turns negative here, and FileReader::Open refuses it like an
            // absent record.
            break;
        }
        case 0x81:
            // The mark of a file whose writing never finished.
            result = SdfReadCorrupt;
            break;
        default:
            result = SdfReadBadHeaderTag;
            break;
        }
    }
    // This outranks the specific codes: a bad record before the first section offset is reported
    // as SdfReadCorrupt.
    if (m_sectionOffsets.isEmpty())
        return SdfReadCorrupt;
    if (result == SdfReadOk) {
        if (m_buffer->Position() > std::numeric_limits<qint32>::max())
            return SdfReadCorrupt;
        m_headerEnd = qint32(m_buffer->Position());
    }
    return result;
}

bool HeaderReader::IsDatabaseUuid() const
{
    if (!m_hasUuid)
        return false;
    const QUuid read(m_uuid.data1, m_uuid.data2, m_uuid.data3, m_uuid.data4[0], m_uuid.data4[1],
                     m_uuid.data4[2], m_uuid.data4[3], m_uuid.data4[4], m_uuid.data4[5],
                     m_uuid.data4[6], m_uuid.data4[7]);
    // QUuid::toString gives lowercase digits in braces, so the constant must stay lowercase and
    // gets its braces here.
    return read.toString() == QStringLiteral("{%1}").arg(QLatin1String(kDatabaseUuid));
}
