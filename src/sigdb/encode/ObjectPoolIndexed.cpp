/*
 * Passes one item per id back and forth between a writer and a reader. Two counts inside the item
 * do the waiting, while the maps under m_mutex record whether it is free and whether it is
 * published. The normal cycle is GetWriteBuffer, ReleaseWriteBuffer, GetReadBuffer,
 * ReleaseReadBuffer, and the write count taken in the first step comes back in the last.
 * ReturnWriteBuffer ends the writer's turn early; the item then waits for another writer or for
 * PublishPending.
 */
#include "sigdb/encode/ObjectPoolIndexed.h"

#include "sigdb/encode/PoolObjectIndexed.h"

ObjectPoolIndexed::ObjectPoolIndexed(QObject* parent)
    : QObject(parent)
{
}

ObjectPoolIndexed::~ObjectPoolIndexed()
{
    for (PoolObjectIndexed* item : qAsConst(m_items))
        delete item;
}

void ObjectPoolIndexed::AddItem(int id, PoolObjectIndexed* item)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PoolObjectIndexed* old = m_items.value(id, nullptr);
    if (old && old != item)
        delete old;
    // A known id goes through SetFreeLocked so that an item in use leaves the m_notFree count. A
    // new id must not: its flag would be created as false and the count would drop to -1.
    if (m_free.contains(id))
        SetFreeLocked(id, true);
    m_items.insert(id, item);
    m_free.insert(id, true);
    m_published.insert(id, false);
}

bool ObjectPoolIndexed::Contains(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_items.contains(id);
}

PoolObjectIndexed* ObjectPoolIndexed::GetItem(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_items.value(id, nullptr);
}

PoolObjectIndexed* ObjectPoolIndexed::GetWriteBuffer(int id)
{
    PoolObjectIndexed* item = GetItem(id);
    if (!item)
        return nullptr;
    // Waits without m_mutex, because ReleaseReadBuffer needs that mutex to give the write count
    // back.
    item->AcquireWrite();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    SetFreeLocked(id, false);
    return item;
}

PoolObjectIndexed* ObjectPoolIndexed::TryGetWriteBuffer(int id)
{
    PoolObjectIndexed* item = GetItem(id);
    if (!item || !item->TryAcquireWrite())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    SetFreeLocked(id, false);
    return item;
}

void ObjectPoolIndexed::ReturnWriteBuffer(int id)
{
    // The free flag stays false, which is how PublishPending finds the item later and why
    // RemoveItem refuses it.
    if (PoolObjectIndexed* item = GetItem(id))
        item->ReleaseWrite();
}

void ObjectPoolIndexed::PublishLocked(int id, PoolObjectIndexed* item)
{
    // The read count comes before the signal: a directly connected slot may call GetReadBuffer at
    // once, and the recursive mutex lets it in.
    item->ReleaseRead();
    m_published.insert(id, true);
    m_ready.ref();
    emit ReadBufferReady(id);
}

void ObjectPoolIndexed::ReleaseWriteBuffer(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (PoolObjectIndexed* item = m_items.value(id, nullptr))
        PublishLocked(id, item);
}

PoolObjectIndexed* ObjectPoolIndexed::GetReadBuffer(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PoolObjectIndexed* item = m_items.value(id, nullptr);
    if (item)
        item->AcquireRead();
    return item;
}

void ObjectPoolIndexed::ReleaseReadBuffer(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PoolObjectIndexed* item = m_items.value(id, nullptr);
    if (!item)
        return;
    // The count drops here and not in GetReadBuffer, so ReadyCount includes items the reader still
    // holds.
    m_ready.deref();
    item->ReleaseWrite();
    SetFreeLocked(id, true);
    m_published.insert(id, false);
}

void ObjectPoolIndexed::PublishPendingLocked(int id, PoolObjectIndexed* item)
{
    if (m_free.value(id) || m_published.value(id))
        return;
    // An item given back unpublished still holds its write count; take it so that the reader's
    // release leaves the item with exactly one write count again.
    item->TryAcquireWrite();
    PublishLocked(id, item);
}

void ObjectPoolIndexed::PublishPending()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        PublishPendingLocked(it.key(), it.value());
}

void ObjectPoolIndexed::PublishPending(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (PoolObjectIndexed* item = m_items.value(id, nullptr))
        PublishPendingLocked(id, item);
}

bool ObjectPoolIndexed::IsFree(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_free.value(id, true);
}

bool ObjectPoolIndexed::RemoveItem(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_items.contains(id) || !m_free.value(id, true))
        return false;
    delete m_items.take(id);
    m_free.remove(id);
    m_published.remove(id);
    return true;
}

void ObjectPoolIndexed::SetFreeLocked(int id, bool free)
{
    // Only a change of the flag moves the count: taking a free item raises it from 0 to 1, taking
    // it again after ReturnWriteBuffer leaves 1, and the reader's release brings it back to 0.
    bool& flag = m_free[id];
    if (flag != free)
        free ? m_notFree.deref() : m_notFree.ref();
    flag = free;
}

bool ObjectPoolIndexed::AllFree() const
{
    return m_notFree.loadAcquire() == 0;
}

int ObjectPoolIndexed::ReadyCount() const
{
    return m_ready.loadAcquire();
}
