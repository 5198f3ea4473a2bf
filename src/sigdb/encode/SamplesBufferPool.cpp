/*
 * Fills the ring with equal buffers, plain or timestamped, and decides whether they share one
 * allocation or each get their own.
 */
#include "sigdb/encode/SamplesBufferPool.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/SamplesWithTimestampBuffer.h"

SamplesBufferPool::SamplesBufferPool(int rowSize, int rowsPerBuffer, bool timestamped, int count,
                                     QObject* parent)
    : ObjectPool(parent)
{
    setObjectName(QStringLiteral("SamplesBufferPool"));
    if (count <= 0)
        count = 2 * EncoderThreadCount();
    const int stride = rowSize + (timestamped ? 8 : 0);
    // Whole cache lines per buffer, so that no two buffers share one.
    const size_t bytes = (SamplesBuffer::StorageBytes(stride, rowsPerBuffer) + 63) / 64 * 64;
    constexpr size_t kHugePage = size_t(2) << 20;
    // Sharing pays only when one buffer is below 2 MiB and all together reach it. Rows of 4 bytes,
    // 65536 per buffer, take 262208 bytes after rounding: 8 buffers make 2097664 and share, 4 make
    // 1048832 and do not.
    if (count > 1 && bytes < kHugePage && bytes * size_t(count) >= kHugePage) {
        m_shared.reset(SamplesBuffer::AllocateStorage(bytes * size_t(count)));
        m_sharedStride = bytes;
    }
    for (int i = 0; i < count; ++i) {
        quint8* storage = m_shared ? m_shared.get() + size_t(i) * bytes : nullptr;
        if (timestamped)
            AddObject(new SamplesWithTimestampBuffer(rowSize, rowsPerBuffer, storage));
        else
            AddObject(new SamplesBuffer(rowSize, rowsPerBuffer, storage));
    }
}
