#include "viewer/views/timescale/SampleAxis.h"

#include <cmath>

SampleAxis::SampleAxis(quint64 first, quint64 last, int width)
    : m_first(first), m_last(last < first ? first : last), m_width(width > 0 ? width : 0)
{
    if (m_last > m_first && m_width > 0)
        m_scale = static_cast<double>(m_width) / static_cast<double>(m_last - m_first);
}

quint64 SampleAxis::SampleAt(int x) const
{
    if (x < 0 || m_scale <= 0)
        return m_first;
    if (x >= m_width)
        return m_last;
    // The estimate is off by a sample at most (the rounding of the doubles); the columns decide.
    const double offset = std::floor((static_cast<double>(x) + 1.0) / m_scale);
    const quint64 span = m_last - m_first;
    quint64 s = m_first + (offset >= static_cast<double>(span) ? span : static_cast<quint64>(offset));
    while (s > m_first && Pixel(s) > x)
        --s;
    while (s < m_last && Pixel(s + 1) <= x)
        ++s;
    return s;
}

quint64 SampleAxis::NearestSample(int x) const
{
    if (x < 0 || m_scale <= 0)
        return m_first;
    if (x >= m_width)
        return m_last;
    const double offset = std::floor(static_cast<double>(x) / m_scale + 0.5);
    const quint64 span = m_last - m_first;
    quint64 s = m_first + (offset >= static_cast<double>(span) ? span : static_cast<quint64>(offset));
    // The neighbours decide by their own positions, so the answer follows Position exactly.
    const double target = static_cast<double>(x);
    const auto nearer = [&](quint64 a, quint64 b) { // whether a is nearer than b (ties: the later)
        const double da = std::fabs(Position(a) - target);
        const double db = std::fabs(Position(b) - target);
        return da < db || (da == db && a > b);
    };
    while (s > m_first && nearer(s - 1, s))
        --s;
    while (s < m_last && nearer(s + 1, s))
        ++s;
    return s;
}
