/*
 * Walks a signal section and dispatches on a tag byte: 0x01 to the definitions reader, 0x02 to the
 * index reader, 0x00 to finish. Both readers work on the same buffer, so each must leave it just
 * behind its record, where the next tag is expected. The first failing record ends the walk with
 * its own result.
 */
#include "sigdb/read/SectionReader.h"

#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/SdfReadResult.h"

SectionReader::SectionReader(FileBuffer *buffer, SignalTable *table, FileIndex *index)
    : m_buffer(buffer), m_definitions(buffer, table), m_index(buffer, index)
{
}

int SectionReader::Read(qint64 offset)
{
    m_buffer->SetWindowSize(kWindowSize);
    m_buffer->SetRefillThreshold(kRefillThreshold);
    if (m_buffer->Seek(offset) != 0)
        return SdfReadCannotOpen;
    for (;;) {
        quint8 tag = 0;
        if (m_buffer->ReadByte(&tag) != 0)
            return SdfReadCorrupt;
        int result = SdfReadOk;
        if (tag == 0x00)
            return SdfReadOk;
        if (tag == 0x01)
            result = m_definitions.Read();
        else if (tag == 0x02)
            result = m_index.Read();
        // Any other tag byte is passed over on its own.
        if (result != SdfReadOk)
            return result;
    }
}
