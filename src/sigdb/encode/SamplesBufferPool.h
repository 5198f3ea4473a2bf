#pragma once

#include "sigdb/encode/ObjectPool.h"

// The ring of sample buffers between the row encoder and the split stage: `count` buffers of the
// given number of rows, or 2 x EncoderThreadCount when count is 0.
class SamplesBufferPool : public ObjectPool
{
    Q_OBJECT
public:
    SamplesBufferPool(int rowSize, int rowsPerBuffer, bool timestamped, int count = 0,
                      QObject* parent = nullptr);

    int ReaderCount() const override { return 1; }
    QString PoolName() const override { return QStringLiteral("SamplesBufferPool"); }
};
