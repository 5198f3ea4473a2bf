#pragma once

#include <QtGlobal>

class FileBuffer;
class FileIndex;

// Reads one index record (the blocks of one signal at one folding level) into the file index.
class IndexRecordSection
{
public:
    IndexRecordSection(FileBuffer *buffer, FileIndex *index);

    // 0, or -20 when a field is cut short or the number of values exceeds what the file holds.
    int Read();

private:
    FileBuffer *m_buffer;
    FileIndex *m_index;
    quint32 m_signalId = 0;
    quint8 m_level = 0;
    quint64 m_valueCount = 0;
};
