#pragma once

#include <QtGlobal>

// A range of sample numbers; an end of -1 makes it the single sample start.
class SampleRange
{
public:
    SampleRange() = default;
    SampleRange(qint64 start, qint64 end) : m_start(start), m_end(end) {}

    bool IsSingle() const { return m_end == -1; }
    qint64 Start() const { return m_start; }
    qint64 End() const { return m_end; }
    // The last sample of the range (the start for a single sample).
    qint64 Last() const { return IsSingle() ? m_start : m_end; }
    void SetStart(qint64 start) { m_start = start; }

    bool operator==(const SampleRange &o) const { return m_start == o.m_start && m_end == o.m_end; }

private:
    qint64 m_start = 0;
    qint64 m_end = -1;
};
