#include "sigdb/read/DecodedBlock.h"

#include <algorithm>
#include <cstring>
#include <new>

DecodedBlock *DecodedBlock::Create(size_t valueSize, quint32 capacity)
{
    std::unique_ptr<qint64[]> samples(new (std::nothrow) qint64[capacity ? capacity : 1]);
    const size_t valueBytes = valueSize * capacity;
    if (capacity != 0 && valueBytes / capacity != valueSize)
        return nullptr;
    std::unique_ptr<uchar[]> values(new (std::nothrow) uchar[valueBytes ? valueBytes : 1]);
    if (!samples || !values)
        return nullptr;
    return new (std::nothrow) DecodedBlock(valueSize, capacity, samples.release(), values.release());
}

DecodedBlock::DecodedBlock(size_t valueSize, quint32 capacity, qint64 *samples, uchar *values)
    : m_valueSize(valueSize), m_capacity(capacity), m_samples(samples), m_values(values)
{
}

DecodedBlock::~DecodedBlock() = default;

BlockEntry DecodedBlock::EntryAt(quint32 index) const
{
    BlockEntry entry;
    if (index < m_count) {
        entry.sample = &m_samples[index];
        entry.value = m_values.get() + size_t(index) * m_valueSize;
    }
    return entry;
}

BlockEntry DecodedBlock::First()
{
    m_cursor = 0;
    return EntryAt(0);
}

BlockEntry DecodedBlock::Last()
{
    m_cursor = m_count ? m_count - 1 : 0;
    return EntryAt(m_cursor);
}

BlockEntry DecodedBlock::Current() const
{
    return EntryAt(m_cursor);
}

BlockEntry DecodedBlock::Previous()
{
    if (m_cursor == 0 || m_count == 0)
        return BlockEntry();
    m_cursor = std::min(m_cursor, m_count) - 1;
    return EntryAt(m_cursor);
}

BlockEntry DecodedBlock::Next()
{
    if (m_cursor >= m_count)
        return BlockEntry();
    ++m_cursor;
    return EntryAt(m_cursor);
}

BlockRun DecodedBlock::TakeRest()
{
    BlockRun run;
    if (m_cursor >= m_count)
        return run;
    run.samples = &m_samples[m_cursor];
    run.values = m_values.get() + size_t(m_cursor) * m_valueSize;
    run.valueSize = m_valueSize;
    run.count = m_count - m_cursor;
    m_cursor = m_count - 1;
    return run;
}

BlockEntry DecodedBlock::Locate(qint64 sample)
{
    const qint64 *begin = m_samples.get();
    const qint64 *end = begin + m_count;
    const qint64 *it = std::lower_bound(begin, end, sample);
    if ((it == end || *it != sample) && it != begin)
        --it;
    m_cursor = quint32(it - begin);
    return EntryAt(m_cursor);
}
