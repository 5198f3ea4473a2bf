/*
 * Holds rows of samples in one allocation, with zeroed padding behind the last row that m_end
 * leaves out, and rewinds the read and write cursors together.
 */
#include "sigdb/SamplesBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

SamplesBuffer::SamplesBuffer(int rowSize, int rows)
{
    AllocateRows(rowSize, rows);
}

SamplesBuffer::~SamplesBuffer()
{
    std::free(m_start);
}

void SamplesBuffer::AllocateRows(int stride, int rows)
{
    std::free(m_start);
    // Negative sizes count as 0; 4 rows of 3 bytes give 12 bytes, and the padding starts at offset
    // 12.
    const size_t bytes = size_t(qMax(stride, 0)) * size_t(qMax(rows, 0));
    m_start = static_cast<quint8*>(std::malloc(bytes + kLoadPadding));
    if (!m_start)
        throw std::bad_alloc();
    std::memset(m_start + bytes, 0, kLoadPadding);
    m_end = m_start + bytes;
    m_stride = stride;
    m_firstSample = 0;
    Rewind();
}

void SamplesBuffer::Rewind()
{
    m_writeCursor = m_start;
    m_readCursor = m_start;
    m_currentSample = m_firstSample;
}
