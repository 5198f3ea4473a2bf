#pragma once

#include "sigdb/encode/SamplesBuffer.h"

#include <cstring>

// A samples buffer whose rows each carry their sample number (8 bytes) behind the row.
class SamplesWithTimestampBuffer : public SamplesBuffer
{
public:
    // In storage when given (see SamplesBuffer), for rows of rowSize + 8 bytes.
    SamplesWithTimestampBuffer(int rowSize, int rows, quint8* storage = nullptr);

    quint64 SampleNumber() const override
    {
        quint64 sample;
        std::memcpy(&sample, ReadCursor() + m_rowSize, sizeof sample);
        return sample;
    }

    // Frees the storage and allocates rows x (row size + 8) bytes.
    void Allocate(int rowSize, int rows);
    // Copies one row and its sample number at the write cursor.
    void AppendRow(const quint8* row, quint64 sampleNumber)
    {
        quint8* cursor = WriteCursor();
        std::memcpy(cursor, row, size_t(m_rowSize));
        std::memcpy(cursor + m_rowSize, &sampleNumber, sizeof sampleNumber);
        SetWriteCursor(cursor + Stride());
    }
    int RowSize() const { return m_rowSize; }

private:
    int m_rowSize = 0;
};
