#pragma once

#include <QtGlobal>

// The horizontal axis of the sample view: the window first..last laid over a width of pixels,
// first at x 0 and last at x width (the width shows the span last - first). Every drawer and hit
// test goes through it - the rows' changes, the time scale's and the captures ruler's ticks, the
// markers, the trigger strip and the pixel under the mouse - so that a change at sample s, the
// tick of s and a marker at s share one pixel column: the column of s, its position truncated.
class SampleAxis
{
public:
    SampleAxis() = default;
    // last < first is taken as first..first.
    SampleAxis(quint64 first, quint64 last, int width);

    quint64 First() const { return m_first; }
    quint64 Last() const { return m_last; }
    int Width() const { return m_width; }
    // Pixels per sample; 0 for a window of one sample or no width.
    double Scale() const { return m_scale; }

    // The exact position of a sample at a scale: (sample - first) x scale, 0 for a sample before
    // first. Drawers that keep only the first sample and the scale place samples with it.
    static double Position(quint64 first, double scale, quint64 sample)
    {
        return sample <= first ? 0.0 : static_cast<double>(sample - first) * scale;
    }
    // The pixel column of a position: truncated, and bounded far beyond any image.
    static int Column(double position)
    {
        return position >= static_cast<double>(MaxColumn) ? MaxColumn : static_cast<int>(position);
    }

    double Position(quint64 sample) const { return Position(m_first, m_scale, sample); }
    // The column of a sample (0 for one before the window).
    int Pixel(quint64 sample) const { return Column(Position(sample)); }
    // The sample drawn in column x: the last one of the window whose column is at most x (first
    // left of the area, last right of it).
    quint64 SampleAt(int x) const;
    // The sample whose position lies nearest to x, a tie going to the later one (first left of the
    // area, last from its right edge on).
    quint64 NearestSample(int x) const;

private:
    static constexpr int MaxColumn = 1 << 30;

    quint64 m_first = 0;
    quint64 m_last = 0;
    int m_width = 0;
    double m_scale = 0;
};
