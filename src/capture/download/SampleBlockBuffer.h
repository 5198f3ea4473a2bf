#pragma once

#include <QtGlobal>

#include <vector>

// Regroups one block of column-ordered sample words into sample rows. A block arrives as W column
// segments (word 0 of every sample, then word 1 of every sample, ...); each word is written once,
// straight to its place in a row-major buffer, and the finished rows are handed out by pointer.
// Rows hold their words in little-endian byte order, so bit b of a row is bit b % 8 of byte b / 8.
class SampleBlockBuffer
{
public:
    // The most rows a block header can announce (13 bits of rows - 1).
    static constexpr quint32 kMaxRows = 8192;

    // Frees the old buffer and makes room for rows rows of columns 16-bit words; every position
    // back at row 0 of column 0.
    void Init(quint32 columns, quint32 rows);
    void Free();

    // Writes count words of the current column, one row down each. With endOfColumn the last of
    // them completes the column: after the last column the buffer is full and holds the rows
    // written; otherwise the next column starts at row 0. Returns the words written: fewer than
    // count when the rest would be past the last row (the column is then not complete).
    quint32 Put(const quint16 *words, quint32 count, bool endOfColumn);

    bool IsFull() const { return m_full; }
    bool IsEmpty() const { return m_samplesLeft == 0; }
    quint32 SamplesLeft() const { return m_samplesLeft; }

    // Hands out up to maxRows of the rows not yet handed out, as one run of rows of RowBytes()
    // each; *count gets their number.
    const quint8 *Take(quint32 maxRows, quint32 *count);

    // Ready for the next block: back to row 0 of column 0, not full, no rows left to hand out.
    void Reset();

    quint32 Columns() const { return m_columns; }
    quint32 Rows() const { return m_rows; }
    quint32 RowBytes() const { return m_columns * 2; }

private:
    std::vector<quint8> m_buffer;
    quint32 m_columns = 0;
    quint32 m_rows = 0;
    quint32 m_column = 0;     // the column being filled
    quint32 m_writeRow = 0;   // the row of the next word
    quint32 m_readRow = 0;    // the next row to hand out
    quint32 m_samplesLeft = 0;
    bool m_full = false;
};
