#pragma once

#include "sigdb/format/SdfFormat.h"

#include <QVector>

class SdfHeaderSelection;

// Builds header records into a buffer of the size of the reserved header area. A record that
// would not fit is refused, and Build then fails.
class SdfHeaderBuilder
{
public:
    SdfHeaderBuilder() = default;

    void SetSectionOffsets(const QVector<qint64> &offsets) { m_sectionOffsets = offsets; }
    void SetSamplesInfoOffset(qint64 offset) { m_samplesInfoOffset = offset; }

    void AddUuidRecord();
    void AddVersionRecord();
    // One record 0x03 per section offset, in order.
    void AddSectionOffsetRecords();
    void AddSamplesInfoOffsetRecord();
    void AddEndTag();
    void AddByte(quint8 value);
    void AddBytes(const quint8 *bytes, quint32 length);

    // Empties the buffer and appends the selected records in their fixed order, then the end tag.
    // Returns 0, or -1 when the header does not fit the reserved area or an offset cannot be
    // stored; `bytes` and `length` describe the buffer in both cases.
    int Build(const SdfHeaderSelection &selection, const quint8 **bytes, quint32 *length);

    const quint8 *GetBytes() const { return m_buffer; }
    quint32 GetUsed() const { return m_used; }

private:
    void AddCompact8(quint64 value);

    quint8 m_buffer[SdfFormat::kHeaderReservedSize] = {};
    quint32 m_used = 0;
    bool m_overflow = false;
    QVector<qint64> m_sectionOffsets;
    qint64 m_samplesInfoOffset = 0;
};
