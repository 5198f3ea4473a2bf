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
    if (m_buffer->ReadCompact(&m_signalId) != 0 || m_buffer->ReadCompact(&m_level) != 0
        || m_buffer->ReadCompact(&m_valueCount) != 0)
        return SdfReadCorrupt;
    // Every value takes at least one byte.
    if (m_valueCount > quint64(m_buffer->Remaining()))
        return SdfReadCorrupt;
    // Lists taken over from another reader of the file are only checked against the record.
    FileIndex::BlockList *list = m_index->GetOrCreateList(m_signalId, m_level);
    const quint64 blocks = m_valueCount / 3;
    if (list)
        list->reserve(list->size() + size_t(blocks));
    for (quint64 i = 0; i < blocks; ++i) {
        quint64 offset = 0;
        quint64 start = 0;
        quint32 count = 0;
        if (m_buffer->ReadCompact(&offset) != 0 || m_buffer->ReadCompact(&start) != 0
            || m_buffer->ReadCompact(&count) != 0)
            return SdfReadCorrupt;
        if (list)
            list->emplace_back(offset, start, count);
    }
    if (!list)
        m_index->CountBlocks(m_signalId, m_level, blocks);
    return SdfReadOk;
}
