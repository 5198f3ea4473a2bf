/*
 * Assembles the file header in a fixed member buffer: Build resets it, appends the selected
 * records and closes with the end tag. Every byte goes through AddBytes, which refuses what does
 * not fit and sets one overflow flag. That flag stays set until the next Build, so the Add methods
 * need no result of their own.
 */
#include "sigdb/write/SdfHeaderBuilder.h"

#include "sigdb/format/CompactInt.h"
#include "sigdb/write/SdfHeaderSelection.h"

#include <QtEndian>

#include <cstring>

void SdfHeaderBuilder::AddUuidRecord()
{
    AddByte(SdfFormat::kHeaderUuid);
    AddBytes(SdfFormat::kUuidBytes, SdfFormat::kUuidSize);
}

void SdfHeaderBuilder::AddVersionRecord()
{
    quint8 version[SdfFormat::kVersionSize];
    qToLittleEndian<quint32>(SdfFormat::kVersion, version);
    AddByte(SdfFormat::kHeaderVersion);
    AddBytes(version, SdfFormat::kVersionSize);
}

void SdfHeaderBuilder::AddSectionOffsetRecords()
{
    for (qint64 offset : qAsConst(m_sectionOffsets)) {
        AddByte(SdfFormat::kHeaderSectionOffset);
        AddCompact8(quint64(offset));
    }
}

void SdfHeaderBuilder::AddSamplesInfoOffsetRecord()
{
    AddByte(SdfFormat::kHeaderSamplesInfoOffset);
    AddCompact8(quint64(m_samplesInfoOffset));
}

void SdfHeaderBuilder::AddEndTag()
{
    AddByte(SdfFormat::kHeaderEnd);
}

void SdfHeaderBuilder::AddByte(quint8 value)
{
    AddBytes(&value, 1);
}

void SdfHeaderBuilder::AddBytes(const quint8 *bytes, quint32 length)
{
    // m_used never exceeds the buffer size, so the unsigned subtraction cannot wrap. After one
    // refusal shorter pieces are refused too, which keeps gaps out of the header.
    if (m_overflow || length > sizeof m_buffer - m_used) {
        m_overflow = true;
        return;
    }
    std::memcpy(m_buffer + m_used, bytes, length);
    m_used += length;
}

void SdfHeaderBuilder::AddCompact8(quint64 value)
{
    quint8 form[CompactInt::kMaxEncodedSize];
    const int length = CompactInt::EncodeValue(value, SdfFormat::kField8, form);
    if (length < 0) {
        m_overflow = true; // an offset the format cannot hold: the header is unusable
        return;
    }
    AddBytes(form, quint32(length));
}

int SdfHeaderBuilder::Build(const SdfHeaderSelection &selection, const quint8 **bytes, quint32 *length)
{
    // An earlier Build handed out a pointer to this same buffer, so those bytes are overwritten
    // from here on.
    m_used = 0;
    m_overflow = false;
    if (selection.GetUuid())
        AddUuidRecord();
    if (selection.GetVersion())
        AddVersionRecord();
    if (selection.GetSectionOffsets())
        AddSectionOffsetRecords();
    if (selection.GetSamplesInfoOffset())
        AddSamplesInfoOffsetRecord();
    AddEndTag();
    *bytes = m_buffer;
    *length = m_used;
    return m_overflow ? -1 : 0;
}
