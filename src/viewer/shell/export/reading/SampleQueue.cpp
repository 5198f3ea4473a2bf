/*
 * Hands out queued indexes in order of their sample number, using buckets that are sorted out only
 * when needed. Bucket 0 holds the entries due at m_top, and bit b - 1 of m_used marks bucket b as
 * filled. Top and TakeTop both call Settle first, which refills bucket 0 from the lowest filled
 * bucket.
 */
#include "viewer/shell/export/reading/SampleQueue.h"

#include <algorithm>

void SampleQueue::Clear()
{
    for (std::vector<Entry> &bucket : m_buckets)
        bucket.clear();
    m_used = 0;
    m_top = 0;
    m_size = 0;
}

void SampleQueue::Settle()
{
    if (!m_buckets[0].empty() || m_used == 0)
        return;
    // The lowest set bit names the bucket: m_used of binary 1100 gives 2 + 1 = 3.
    const int b = __builtin_ctzll(m_used) + 1;
    std::vector<Entry> &from = m_buckets[size_t(b)];
    quint64 lowest = from.front().first;
    for (const Entry &e : from)
        lowest = std::min(lowest, e.first);
    m_top = lowest;
    m_used &= ~(quint64(1) << (b - 1));
    // Every entry of the bucket shares the bits above b - 1 with the new top: each goes lower.
    for (const Entry &e : from) {
        const int to = BucketOf(e.first);
        m_buckets[size_t(to)].push_back(e);
        if (to != 0)
            m_used |= quint64(1) << (to - 1);
    }
    from.clear();
}

quint64 SampleQueue::Top()
{
    Q_ASSERT(m_size != 0);
    Settle();
    return m_top;
}

void SampleQueue::TakeTop(std::vector<int> &out)
{
    out.clear();
    if (m_size == 0)
        return;
    Settle();
    std::vector<Entry> &due = m_buckets[0];
    // The indexes go through a bit set: ascending without a sort, whatever order they came in.
    size_t low = m_due.size();
    size_t high = 0;
    for (const Entry &e : due) {
        // Index 130 sets bit 2 of word 2 and is read back as 2 * 64 + 2. An index queued twice for
        // one sample comes out once.
        const size_t word = size_t(e.second) / 64;
        if (word >= m_due.size())
            m_due.resize(word + 1, 0);
        m_due[word] |= quint64(1) << (e.second % 64);
        low = std::min(low, word);
        high = std::max(high, word);
    }
    for (size_t word = low; word <= high && word < m_due.size(); ++word) {
        quint64 bits = m_due[word];
        // Zeroed while reading, so the bit set is empty again for the next call.
        m_due[word] = 0;
        while (bits != 0) {
            out.push_back(int(word * 64) + __builtin_ctzll(bits));
            bits &= bits - 1;
        }
    }
    // Counts entries rather than the indexes handed out, so duplicates are taken off too.
    m_size -= due.size();
    due.clear();
    if (m_size == 0)
        m_top = 0;
}
