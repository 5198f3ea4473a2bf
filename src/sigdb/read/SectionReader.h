#pragma once

#include "sigdb/read/IndexRecordSection.h"
#include "sigdb/read/SignalDefinitionsSection.h"

#include <QtGlobal>

class FileBuffer;
class FileIndex;
class SignalTable;

// Reads one signal section: definition records and index records up to the end tag.
class SectionReader
{
public:
    static constexpr qint64 kWindowSize = 0x4000;
    static constexpr int kRefillThreshold = 20;

    SectionReader(FileBuffer *buffer, SignalTable *table, FileIndex *index);

    int Read(qint64 offset);

private:
    FileBuffer *m_buffer;
    SignalDefinitionsSection m_definitions;
    IndexRecordSection m_index;
};
