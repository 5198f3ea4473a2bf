#pragma once

#include <QtGlobal>

// One block of a database file: where it starts in the file, the sample its time offsets count
// from, and how many entries it holds.
class BlockIndexEntry
{
public:
    BlockIndexEntry() = default;
    BlockIndexEntry(quint64 offset, quint64 startSample, quint32 count)
        : m_offset(offset), m_startSample(startSample), m_count(count)
    {
    }

    quint64 GetOffset() const { return m_offset; }
    void SetOffset(quint64 offset) { m_offset = offset; }
    quint64 GetStartSample() const { return m_startSample; }
    void SetStartSample(quint64 sample) { m_startSample = sample; }
    quint32 GetCount() const { return m_count; }
    void SetCount(quint32 count) { m_count = count; }

    static bool StartsBefore(const BlockIndexEntry &a, const BlockIndexEntry &b)
    {
        return a.m_startSample < b.m_startSample;
    }

private:
    quint64 m_offset = 0;
    quint64 m_startSample = 0;
    quint32 m_count = 0;
};
