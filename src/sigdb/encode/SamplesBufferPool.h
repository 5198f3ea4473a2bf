#pragma once

#include "sigdb/encode/ObjectPool.h"

// The ring of sample buffers between the row encoder and the split stage:
// 2 x EncoderThreadCount buffers of the given number of rows.
class SamplesBufferPool : public ObjectPool
{
    Q_OBJECT
public:
    SamplesBufferPool(int rowSize, int rowsPerBuffer, bool timestamped, QObject* parent = nullptr);

    int ReaderCount() const override { return 1; }
    QString PoolName() const override { return QStringLiteral("SamplesBufferPool"); }
};
