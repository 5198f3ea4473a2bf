#pragma once

#include "sigdb/read/BlockEntry.h"

#include <cstddef>
#include <cstring>
#include <memory>

// The decoded entries of one block with a cursor for stepping. Samples and values are kept in two
// flat arrays (samples stay 8-byte aligned whatever the value size), so stepping is pointer
// arithmetic and finding a sample is a binary search.
class DecodedBlock
{
public:
    // null when the memory cannot be had.
    static DecodedBlock *Create(size_t valueSize, quint32 capacity);
    ~DecodedBlock();
    DecodedBlock(const DecodedBlock &) = delete;
    DecodedBlock &operator=(const DecodedBlock &) = delete;

    // Copies the sample and valueSize bytes of the value; false when the block is full. Inline:
    // a block decode calls it for every entry.
    bool Append(qint64 sample, const uchar *value)
    {
        if (m_count >= m_capacity)
            return false;
        m_samples[m_count] = sample;
        if (m_valueSize)
            std::memcpy(m_values.get() + size_t(m_count) * m_valueSize, value, m_valueSize);
        ++m_count;
        return true;
    }

    // Empties the block for another decode into the same memory.
    void Clear()
    {
        m_count = 0;
        m_cursor = 0;
    }

    size_t ValueSize() const { return m_valueSize; }
    quint32 Count() const { return m_count; }
    quint32 Capacity() const { return m_capacity; }
    // The entries' samples and their values, valueSize bytes each, in entry order.
    const qint64 *Samples() const { return m_samples.get(); }
    const uchar *Values() const { return m_values.get(); }
    size_t ByteSize() const { return size_t(m_capacity) * (sizeof(qint64) + m_valueSize); }

    BlockEntry First();
    BlockEntry Last();
    BlockEntry Current() const;
    // One entry back; none (cursor unchanged) on the first entry.
    BlockEntry Previous();
    // One entry on; none on the last entry, the cursor then stands past it.
    BlockEntry Next();
    // The cursor goes to the first entry at the sample, else the last entry before it, else the
    // first entry.
    BlockEntry Locate(qint64 sample);
    // The entries from the cursor to the last one (none when the cursor stands past it); the cursor
    // then stands on the last.
    BlockRun TakeRest();

private:
    DecodedBlock(size_t valueSize, quint32 capacity, qint64 *samples, uchar *values);
    BlockEntry EntryAt(quint32 index) const;

    size_t m_valueSize;
    quint32 m_capacity;
    quint32 m_count = 0;
    quint32 m_cursor = 0; // may stand at m_count: past the last entry
    std::unique_ptr<qint64[]> m_samples;
    std::unique_ptr<uchar[]> m_values;
};
