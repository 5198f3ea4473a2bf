/*
 * Turns the visible window into capture numbers and pixel columns, leaving the placing to
 * SampleAxis; Reset clears the window but keeps the capture figures.
 */
#include "viewer/views/timescale/WaveCapturesRange.h"

#include "viewer/views/timescale/SampleAxis.h"

void WaveCapturesRange::Reset()
{
    m_first = m_last = m_span = 0;
}

void WaveCapturesRange::SetVisibleSamples(quint64 first, quint64 last)
{
    m_first = first;
    m_last = last < first ? first : last;
    m_span = m_last - m_first;
}

quint64 WaveCapturesRange::CaptureOf(quint64 sample) const
{
    return m_samplesPerCapture == 0 ? 0 : sample / m_samplesPerCapture;
}

int WaveCapturesRange::SampleToX(int width, quint64 sample) const
{
    return SampleAxis(m_first, m_last, width).Pixel(sample);
}

bool WaveCapturesRange::TooManyCaptures(int width) const
{
    // At width 900, a distance of 100 captures leaves 9 pixels each and is too many, while 90
    // leaves 10.
    const quint64 d = LastVisibleCapture() - FirstVisibleCapture();
    return d != 0 && static_cast<quint64>(width) / d <= 9 && static_cast<quint64>(width) < m_span;
}
