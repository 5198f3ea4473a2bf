/*
 * Passes a ring of objects between writers and readers. Two semaphores count the free and the
 * ready objects, and cursors mark the next object to take and to release on each side. A written
 * object becomes ready, and one that has been read becomes free again. Objects may be released out
 * of order but are passed on in ring order.
 */
#include "sigdb/ObjectPool.h"

#include "sigdb/PoolObject.h"
#include "sigdb/PoolThreadWait.h"

ObjectPool::ObjectPool(QObject* parent)
    : QObject(parent)
{
}

ObjectPool::~ObjectPool()
{
    for (PoolObject* object : m_objects)
        delete object;
}

void ObjectPool::AddObject(PoolObject* object)
{
    QMutexLocker lock(&m_mutex);
    m_objects.append(object);
    m_free.release();
}

int ObjectPool::ResolveIndex(const int* index, int oldest) const
{
    // A null or out-of-range index stands for the oldest object not yet released.
    if (index && *index >= 0 && *index < m_objects.size())
        return *index;
    return oldest;
}

PoolObject* ObjectPool::GetWriteBuffer(int* index)
{
    // The wait comes before the lock, because the release that ends it needs m_mutex too.
    PoolThreadWait::Acquire(m_free);
    QMutexLocker lock(&m_mutex);
    const int taken = m_writeTake;
    m_writeTake = (m_writeTake + 1) % m_objects.size();
    if (index)
        *index = taken;
    return m_objects[taken];
}

void ObjectPool::ReleaseWriteBuffer(int* index)
{
    QMutexLocker lock(&m_mutex);
    m_objects[ResolveIndex(index, m_writeRelease)]->SetWritten(true);
    // With 0 and 1 taken, releasing 1 sets just its flag; releasing 0 then publishes both and
    // emits twice. Clearing each flag ends the loop after a full circle at the latest.
    while (m_objects[m_writeRelease]->IsWritten()) {
        m_objects[m_writeRelease]->SetWritten(false);
        m_writeRelease = (m_writeRelease + 1) % m_objects.size();
        m_ready.release();
        emit ReadBufferReady();
    }
}

PoolObject* ObjectPool::GetReadBuffer(int* index)
{
    PoolThreadWait::Acquire(m_ready);
    QMutexLocker lock(&m_mutex);
    const int taken = m_readTake;
    m_readTake = (m_readTake + 1) % m_objects.size();
    if (index)
        *index = taken;
    return m_objects[taken];
}

void ObjectPool::ReleaseReadBuffer(int* index)
{
    QMutexLocker lock(&m_mutex);
    m_objects[ResolveIndex(index, m_readRelease)]->SetRead(true);
    while (m_objects[m_readRelease]->IsRead()) {
        m_objects[m_readRelease]->SetRead(false);
        m_readRelease = (m_readRelease + 1) % m_objects.size();
        m_free.release();
    }
}

int ObjectPool::BusyCount() const
{
    QMutexLocker lock(&m_mutex);
    // Objects written but not yet read count as busy too.
    return m_objects.size() - m_free.available();
}

int ObjectPool::Count() const
{
    QMutexLocker lock(&m_mutex);
    return m_objects.size();
}
