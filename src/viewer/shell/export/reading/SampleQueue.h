#pragma once

#include <QtGlobal>

#include <array>
#include <utility>
#include <vector>

// A monotone priority queue of (sample, index) entries: the samples pushed are never below the
// earliest one due (Top). Entries sit in buckets by the highest bit in which their sample differs
// from Top, so a push is O(1) and an entry moves to a lower bucket at most once per bit; the
// export's next changes are a few samples ahead, so most entries move once or twice.
class SampleQueue
{
public:
    void Clear();
    // sample must not be below the last sample taken while the queue holds entries (an empty queue
    // takes any sample); index must not be negative.
    void Push(quint64 sample, int index)
    {
        Q_ASSERT(sample >= m_top && index >= 0);
        const int b = BucketOf(sample);
        m_buckets[size_t(b)].push_back(Entry(sample, index));
        if (b != 0)
            m_used |= quint64(1) << (b - 1);
        ++m_size;
    }
    bool Empty() const { return m_size == 0; }
    // The earliest sample of the queue; the queue must not be empty.
    quint64 Top();
    // Removes every entry due at Top() and puts their indexes into out, ascending.
    void TakeTop(std::vector<int> &out);

private:
    using Entry = std::pair<quint64, int>;
    static constexpr int Buckets = 65;

    int BucketOf(quint64 sample) const
    {
        return sample == m_top ? 0 : 64 - __builtin_clzll(sample ^ m_top);
    }
    // Brings the earliest entries into bucket 0.
    void Settle();

    std::array<std::vector<Entry>, Buckets> m_buckets;
    // Bit b - 1 set: bucket b (1..64) holds entries.
    quint64 m_used = 0;
    // Bit i set: index i is due (TakeTop orders the due indexes through it).
    std::vector<quint64> m_due;
    // The last sample taken: every entry's sample is at least this. 0 while the queue is empty.
    quint64 m_top = 0;
    size_t m_size = 0;
};
