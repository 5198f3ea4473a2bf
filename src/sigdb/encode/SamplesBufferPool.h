#pragma once

#include "sigdb/encode/ObjectPool.h"

#include <QtGlobal>

#include <cstdlib>
#include <memory>

// The ring of sample buffers between the row encoder and the split stage: `count` buffers of the
// given number of rows, or 2 x EncoderThreadCount when count is 0.
//
// Buffers below a huge page share one piece of storage on huge pages: each buffer is touched
// once per capture, and thousands of small page faults (a few tens of microseconds each on a
// virtual machine) took the row encoder's caller longer than copying the rows.
class SamplesBufferPool : public ObjectPool
{
    Q_OBJECT
public:
    SamplesBufferPool(int rowSize, int rowsPerBuffer, bool timestamped, int count = 0,
                      QObject* parent = nullptr);

    // Bytes between the starts of two buffers in the shared storage (0 when the buffers have
    // storage of their own).
    size_t SharedStride() const { return m_sharedStride; }

    int ReaderCount() const override { return 1; }
    QString PoolName() const override { return QStringLiteral("SamplesBufferPool"); }

private:
    struct Free
    {
        void operator()(quint8* storage) const { std::free(storage); }
    };
    // Freed before the base deletes the buffers, which do not touch storage they do not own.
    std::unique_ptr<quint8, Free> m_shared;
    size_t m_sharedStride = 0;
};
