#pragma once

#include <QtGlobal>

// One block of a database file: where it starts in the file, the sample its time offsets count
// from, how many entries it holds and, once the index is complete, how many bytes from its start
// can hold it (up to the next block or the end of the file; 0 when unknown).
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
    quint32 GetByteSpan() const { return m_byteSpan; }
    void SetByteSpan(quint32 span) { m_byteSpan = span; }

    static bool StartsBefore(const BlockIndexEntry &a, const BlockIndexEntry &b)
    {
        return a.m_startSample < b.m_startSample;
    }

private:
    quint64 m_offset = 0;
    quint64 m_startSample = 0;
    quint32 m_count = 0;
    quint32 m_byteSpan = 0;
};
