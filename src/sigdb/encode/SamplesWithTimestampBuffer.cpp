#include "sigdb/encode/SamplesWithTimestampBuffer.h"

SamplesWithTimestampBuffer::SamplesWithTimestampBuffer(int rowSize, int rows)
{
    Allocate(rowSize, rows);
}

void SamplesWithTimestampBuffer::Allocate(int rowSize, int rows)
{
    m_rowSize = rowSize;
    AllocateRows(rowSize + 8, rows);
}
