/*
 * The cache starts all zero, so bits not yet reported read as 0.
 */
#include "import/VcdSignalBufWithCache.h"

VcdSignalBufWithCache::VcdSignalBufWithCache(quint32 signalId, qint32 width)
    : VcdSignalBuf(RegroupedBus, signalId, width), m_cache(size_t(GetValueSize()), 0)
{
}
