/*
 * Decodes one index record: a signal id, a level and a value count, then three compact values for
 * each block. Each block goes into the file index as it is read, between BeginRecord and
 * EndRecord. When the index already knows where the record ends, the buffer jumps there and no
 * block is decoded.
 */
#include "sigdb/read/IndexRecordSection.h"

#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/FileIndex.h"
#include "sigdb/read/SdfReadResult.h"

IndexRecordSection::IndexRecordSection(FileBuffer *buffer, FileIndex *index)
    : m_buffer(buffer), m_index(index)
{
}

int IndexRecordSection::Read()
{
    m_signalId = 0;
    m_level = 0;
    m_valueCount = 0;
    // The reads follow the field order in the file, and the first failure stops the chain.
    if (m_buffer->ReadCompact(&m_signalId) != 0 || m_buffer->ReadCompact(&m_level) != 0
        || m_buffer->ReadCompact(&m_valueCount) != 0)
        return SdfReadCorrupt;
    // Every value takes at least one byte.
    if (m_valueCount > quint64(m_buffer->Remaining()))
        return SdfReadCorrupt;
    // Three values describe one block, so a count of 12 gives 4 blocks.
    const quint64 blocks = m_valueCount / 3;
    m_index->BeginRecord(m_signalId, m_level, quint64(m_buffer->Position()), blocks);
    if (const quint64 end = m_index->KnownRecordEnd()) {
        // Another reader of the file read this record into the lists taken over.
        if (end > quint64(m_buffer->FileSize()) || m_buffer->Seek(qint64(end)) != 0)
            return SdfReadCorrupt;
        m_index->EndRecord(end);
        return SdfReadOk;
    }
    for (quint64 i = 0; i < blocks; ++i) {
        // Taken before the fields are read, so the index gets the place of the block's own entry.
        const quint64 position = quint64(m_buffer->Position());
        quint64 offset = 0;
        quint64 start = 0;
        quint32 count = 0;
        if (m_buffer->ReadCompact(&offset) != 0 || m_buffer->ReadCompact(&start) != 0
            || m_buffer->ReadCompact(&count) != 0)
            return SdfReadCorrupt;
        m_index->AddBlock(position, offset, start, count);
    }
    m_index->EndRecord(quint64(m_buffer->Position()));
    return SdfReadOk;
}
