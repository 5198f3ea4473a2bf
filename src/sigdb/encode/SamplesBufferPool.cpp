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
    for (int i = 0; i < count; ++i) {
        if (timestamped)
            AddObject(new SamplesWithTimestampBuffer(rowSize, rowsPerBuffer));
        else
            AddObject(new SamplesBuffer(rowSize, rowsPerBuffer));
    }
}
