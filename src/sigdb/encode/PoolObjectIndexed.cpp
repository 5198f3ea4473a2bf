/*
 * Guards one item with a write count that starts at 1 and a read count that starts at 0; blocking
 * acquires go through PoolThreadWait, which lends out a pool thread's slot.
 */
#include "sigdb/encode/PoolObjectIndexed.h"

#include "sigdb/encode/PoolThreadWait.h"

PoolObjectIndexed::PoolObjectIndexed(QObject* parent)
    : QObject(parent)
{
}

PoolObjectIndexed::~PoolObjectIndexed() = default;

void PoolObjectIndexed::AcquireWrite()
{
    PoolThreadWait::Acquire(m_write);
}

bool PoolObjectIndexed::TryAcquireWrite()
{
    return m_write.TryAcquire();
}

void PoolObjectIndexed::ReleaseWrite()
{
    m_write.Release();
}

void PoolObjectIndexed::AcquireRead()
{
    PoolThreadWait::Acquire(m_read);
}

void PoolObjectIndexed::ReleaseRead()
{
    m_read.Release();
}
