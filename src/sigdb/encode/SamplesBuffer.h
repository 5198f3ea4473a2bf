#pragma once

#include "sigdb/encode/PoolObject.h"

#include <QtGlobal>

// A buffer of sample rows as written by the row encoder and split by the split stage.
// The storage carries a few spare bytes behind the last row so that the splitter may load whole
// machine words at any row position.
class SamplesBuffer : public PoolObject
{
public:
    // Spare bytes behind the storage for word-sized loads.
    static constexpr int kLoadPadding = 16;
    // Rows of a batch: the stage stores the signals' change lists as blocks only where a batch
    // ends (a buffer holds a whole batch or a part of one).
    static constexpr int kRowsPerBatch = 0x10000;

    SamplesBuffer() = default;
    SamplesBuffer(int rowSize, int rows);
    // Rows in the given storage (at least StorageBytes(rowSize, rows) bytes), which the buffer
    // does not own and which must outlive it. Its padding is cleared by the first Rewind.
    SamplesBuffer(int rowSize, int rows, quint8* storage);
    ~SamplesBuffer() override;

    // Bytes of storage for rows of stride bytes, the load padding included.
    static size_t StorageBytes(int stride, int rows);
    // Storage of bytes from the heap, on huge pages from 2 MiB on (std::free frees it); throws
    // std::bad_alloc when there is no memory.
    static quint8* AllocateStorage(size_t bytes);

    // Sample number of the row at the read cursor.
    virtual quint64 SampleNumber() const { return m_currentSample; }

    quint64 GetFirstSampleNumber() const { return m_firstSample; }
    void SetFirstSampleNumber(quint64 sample) { m_firstSample = sample; }
    quint64 GetCurrentSampleNumber() const { return m_currentSample; }
    void SetCurrentSampleNumber(quint64 sample) { m_currentSample = sample; }

    quint8* Start() const { return m_start; }
    quint8* End() const { return m_end; }
    quint8* WriteCursor() const { return m_writeCursor; }
    void SetWriteCursor(quint8* cursor) { m_writeCursor = cursor; }
    quint8* ReadCursor() const { return m_readCursor; }
    void SetReadCursor(quint8* cursor) { m_readCursor = cursor; }
    int Stride() const { return m_stride; }
    // Rows that still fit behind the write cursor.
    int RoomRows() const { return m_stride ? int((m_end - m_writeCursor) / m_stride) : 0; }
    int RowCount() const { return m_stride ? int((m_writeCursor - m_start) / m_stride) : 0; }
    bool IsEmpty() const { return m_writeCursor == m_start; }
    bool IsFull() const { return m_writeCursor >= m_end; }
    // The buffer's last row ends a batch (the end of the pass ends one too).
    bool EndsBatch() const { return m_endsBatch; }
    void SetEndsBatch(bool ends) { m_endsBatch = ends; }
    // Both cursors back to the start (the padding cleared, the first time).
    void Rewind();

protected:
    // Frees the storage the buffer owns and allocates rows of stride bytes, in storage when given
    // (not owned).
    void AllocateRows(int stride, int rows, quint8* storage = nullptr);

private:
    void ClearPadding();
    void ResetCursors();

    quint64 m_firstSample = 0;
    quint64 m_currentSample = 0;
    quint8* m_start = nullptr;
    quint8* m_end = nullptr;
    quint8* m_writeCursor = nullptr;
    quint8* m_readCursor = nullptr;
    int m_stride = 0;
    bool m_endsBatch = false;
    bool m_ownsStorage = false;
    bool m_paddingCleared = false;
};
