#pragma once

#include <QtGlobal>

// One block of a database file: where it starts in the file, the sample its time offsets count
// from and how many entries it holds. As handed out by the index it also says how far its list
// goes on after it: the bytes up to the next block of its list and the samples up to that block's
// start (up to the end of the samples for the list's last block); 0 when unknown. The block's
// entries lie within both unless the file is damaged, so they bound what a load has to read.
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
    quint64 GetSampleSpan() const { return m_sampleSpan; }
    void SetSampleSpan(quint64 span) { m_sampleSpan = span; }

    // Fills in the spans from the block after it in its list (null: the list's last block, whose
    // samples run up to sampleCount).
    void Link(const BlockIndexEntry *next, quint64 sampleCount)
    {
        m_byteSpan = 0;
        m_sampleSpan = 0;
        if (next) {
            if (next->m_offset > m_offset && next->m_offset - m_offset <= 0xFFFFFFFFu)
                m_byteSpan = quint32(next->m_offset - m_offset);
            if (next->m_startSample > m_startSample)
                m_sampleSpan = next->m_startSample - m_startSample;
        } else if (sampleCount > m_startSample) {
            m_sampleSpan = sampleCount - m_startSample;
        }
    }

    static bool StartsBefore(const BlockIndexEntry &a, const BlockIndexEntry &b)
    {
        return a.m_startSample < b.m_startSample;
    }

private:
    quint64 m_offset = 0;
    quint64 m_startSample = 0;
    quint32 m_count = 0;
    quint32 m_byteSpan = 0;
    quint64 m_sampleSpan = 0;
};
