#include "sigdb/encode/SamplesBufferPool.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/SamplesWithTimestampBuffer.h"

SamplesBufferPool::SamplesBufferPool(int rowSize, int rowsPerBuffer, bool timestamped,
                                     QObject* parent)
    : ObjectPool(parent)
{
    setObjectName(QStringLiteral("SamplesBufferPool"));
    const int count = 2 * EncoderThreadCount();
    for (int i = 0; i < count; ++i) {
        if (timestamped)
            AddObject(new SamplesWithTimestampBuffer(rowSize, rowsPerBuffer));
        else
            AddObject(new SamplesBuffer(rowSize, rowsPerBuffer));
    }
}
