/*
 * Fills the pool with twice as many lists as EncoderThreadCount() returns, so 4 gives 8, and makes
 * them folded only when mode is 1.
 */
#include "sigdb/encode/AllSignalsListPool.h"

#include "sigdb/encode/AllSignalsList.h"
#include "sigdb/encode/EncoderThreadCount.h"

AllSignalsListPool::AllSignalsListPool(const EncSignalDefinitionList* definitions, int mode,
                                       QObject* parent)
    : ObjectPool(parent)
{
    setObjectName(QStringLiteral("AllSignalsListPool"));
    const int count = 2 * EncoderThreadCount();
    for (int i = 0; i < count; ++i)
        AddObject(new AllSignalsList(definitions, mode == 1));
}
