/*
 * Keeps returned malloc buffers for reuse, with one mutex guarding the list and its byte total.
 * m_keptBytes is the sum of the kept capacities, and the account moves by the same amounts: Give
 * adds, Take subtracts, and the destructor takes off what is left.
 */
#include "sigdb/encode/SpareStorage.h"

#include "sigdb/encode/MemoryAccount.h"
#include "sigdb/encode/StorageStash.h"

#include <cstdlib>

SpareStorage::SpareStorage(qint64 limit, MemoryAccount* account)
    : m_limit(limit)
    , m_account(account)
{
}

SpareStorage::~SpareStorage()
{
    for (const Kept& kept : m_kept)
        std::free(kept.storage);
    if (m_account)
        m_account->Add(-m_keptBytes);
}

quint8* SpareStorage::Take(qint64 bytes, qint64* capacity)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An index equal to the size means none fits. With 100, 300 and 200 kept, a request for
        // 150 picks 200.
        size_t best = m_kept.size();
        for (size_t i = 0; i < m_kept.size(); ++i) {
            if (m_kept[i].capacity >= bytes &&
                (best == m_kept.size() || m_kept[i].capacity < m_kept[best].capacity))
                best = i;
        }
        if (best < m_kept.size()) {
            const Kept found = m_kept[best];
            // Order does not matter here, so the last element fills the gap.
            m_kept[best] = m_kept.back();
            m_kept.pop_back();
            m_keptBytes -= found.capacity;
            if (m_account)
                m_account->Add(-found.capacity);
            *capacity = found.capacity;
            return found.storage;
        }
    }
    *capacity = bytes;
    // Allocated outside the lock and not counted on the account.
    return StorageStash::HeapStorage(bytes);
}

void SpareStorage::Give(quint8* storage, qint64 capacity)
{
    if (!storage)
        return;
    // Filled under the lock but freed after it, so other threads need not wait for std::free.
    std::vector<quint8*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Over the limit the smallest go: the larger a buffer, the more it saves when taken again.
        m_kept.push_back(Kept{storage, capacity});
        m_keptBytes += capacity;
        qint64 freed = 0;
        // The new buffer can go as well: with a limit of 100 and 60 kept, giving 50 makes 110, and
        // the 50 is dropped again.
        while (m_keptBytes > m_limit) {
            size_t smallest = 0;
            for (size_t i = 1; i < m_kept.size(); ++i) {
                if (m_kept[i].capacity < m_kept[smallest].capacity)
                    smallest = i;
            }
            dropped.push_back(m_kept[smallest].storage);
            m_keptBytes -= m_kept[smallest].capacity;
            freed += m_kept[smallest].capacity;
            m_kept[smallest] = m_kept.back();
            m_kept.pop_back();
        }
        if (m_account)
            m_account->Add(capacity - freed);
    }
    for (quint8* d : dropped)
        std::free(d);
}
