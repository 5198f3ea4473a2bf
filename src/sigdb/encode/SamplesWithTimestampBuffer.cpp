/*
 * Rows are allocated 8 bytes wider than m_rowSize, leaving room for the sample number AppendRow
 * writes there.
 */
#include "sigdb/encode/SamplesWithTimestampBuffer.h"

SamplesWithTimestampBuffer::SamplesWithTimestampBuffer(int rowSize, int rows, quint8* storage)
{
    m_rowSize = rowSize;
    AllocateRows(rowSize + 8, rows, storage);
}

void SamplesWithTimestampBuffer::Allocate(int rowSize, int rows)
{
    m_rowSize = rowSize;
    AllocateRows(rowSize + 8, rows);
}
