/*
 * Passes a ring of objects back and forth between writers and readers. One semaphore counts the
 * free objects and one the ready ones, and each side has a position for the next take and one for
 * the next release. Both semaphores are waited on before the mutex is taken, so a waiting side
 * does not block the release it waits for.
 */
#include "sigdb/encode/ObjectPool.h"

#include "sigdb/encode/PoolObject.h"
#include "sigdb/encode/PoolThreadWait.h"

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
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects.append(object);
    m_free.Release();
}

// Without a usable index, the release applies to the oldest object not yet passed on.
int ObjectPool::ResolveIndex(const int* index, int oldest) const
{
    if (index && *index >= 0 && *index < m_objects.size())
        return *index;
    return oldest;
}

PoolObject* ObjectPool::GetWriteBuffer(int* index)
{
    PoolThreadWait::Acquire(m_free);
    std::lock_guard<std::mutex> lock(m_mutex);
    const int taken = m_writeTake;
    m_writeTake = (m_writeTake + 1) % m_objects.size();
    if (index)
        *index = taken;
    return m_objects[taken];
}

void ObjectPool::ReleaseWriteBuffer(int* index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects[ResolveIndex(index, m_writeRelease)]->SetWritten(true);
    // Objects are passed on in ring order, whatever the order of release. With 0, 1 and 2 taken,
    // releasing 1 only marks it; releasing 0 then passes on 0 and 1 and stops at 2.
    while (m_objects[m_writeRelease]->IsWritten()) {
        m_objects[m_writeRelease]->SetWritten(false);
        m_writeRelease = (m_writeRelease + 1) % m_objects.size();
        m_ready.Release();
        emit ReadBufferReady();
    }
}

PoolObject* ObjectPool::GetReadBuffer(int* index)
{
    PoolThreadWait::Acquire(m_ready);
    std::lock_guard<std::mutex> lock(m_mutex);
    const int taken = m_readTake;
    m_readTake = (m_readTake + 1) % m_objects.size();
    if (index)
        *index = taken;
    return m_objects[taken];
}

void ObjectPool::ReleaseReadBuffer(int* index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects[ResolveIndex(index, m_readRelease)]->SetRead(true);
    // Likewise, an object is free again only once those before it have been read.
    while (m_objects[m_readRelease]->IsRead()) {
        m_objects[m_readRelease]->SetRead(false);
        m_readRelease = (m_readRelease + 1) % m_objects.size();
        m_free.Release();
    }
}

int ObjectPool::BusyCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An object counts as busy from its take for writing until its read release is passed on.
    return m_objects.size() - m_free.Available();
}

int ObjectPool::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects.size();
}
