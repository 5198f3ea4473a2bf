/*
 * Transposes a block while it is written: Put steps down one column at a time, and once the last
 * column ends, Take hands out the rows in order. Reset must come before the next block, as Put
 * accepts nothing while the buffer is full.
 */
#include "capture/download/SampleBlockBuffer.h"

#include <QtEndian>

void SampleBlockBuffer::Init(quint32 columns, quint32 rows)
{
    Free();
    m_columns = columns;
    m_rows = rows;
    m_buffer.assign(size_t(columns) * 2 * rows, 0);
    Reset();
}

void SampleBlockBuffer::Free()
{
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<quint8>().swap(m_buffer);
    m_columns = 0;
    m_rows = 0;
    Reset();
}

quint32 SampleBlockBuffer::Put(const quint16 *words, quint32 count, bool endOfColumn)
{
    if (m_full || m_column >= m_columns || m_writeRow >= m_rows)
        return 0;
    const quint32 n = qMin(count, m_rows - m_writeRow);
    const size_t stride = size_t(m_columns) * 2;
    // With 4 columns, row 3 of column 2 starts at byte (3 * 4 + 2) * 2 = 28, and the next row is 8
    // bytes on.
    quint8 *out = m_buffer.data() + (size_t(m_writeRow) * m_columns + m_column) * 2;
    for (quint32 i = 0; i < n; ++i, out += stride)
        qToLittleEndian<quint16>(words[i], out);
    m_writeRow += n;
    // A segment cut off at the last row leaves the column open with m_writeRow at m_rows, so Put
    // returns 0 until a Reset.
    if (n == count && endOfColumn) {
        if (m_column + 1 == m_columns) {
            m_full = true;
            m_samplesLeft = m_writeRow;
            m_readRow = 0;
            m_writeRow = 0;
        } else {
            ++m_column;
            m_writeRow = 0;
        }
    }
    return n;
}

const quint8 *SampleBlockBuffer::Take(quint32 maxRows, quint32 *count)
{
    const quint32 n = qMin(maxRows, m_samplesLeft);
    *count = n;
    // Points into the buffer itself, so the rows must be used before the next block is put or the
    // buffer is freed.
    const quint8 *rows = m_buffer.data() + size_t(m_readRow) * RowBytes();
    m_readRow += n;
    m_samplesLeft -= n;
    return rows;
}

void SampleBlockBuffer::Reset()
{
    m_column = 0;
    m_writeRow = 0;
    m_readRow = 0;
    m_samplesLeft = 0;
    m_full = false;
}
