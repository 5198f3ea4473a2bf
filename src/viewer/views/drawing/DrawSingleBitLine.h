#pragma once

#include "viewer/views/drawing/DrawPrimitive.h"

#include <QRgb>

class WaveEvent;

// Draws a one-bit signal as a square wave: high at the row's top spacing, low at H - 1 - bottom,
// a full-height edge at the start of every event but the first.
class DrawSingleBitLine : public DrawPrimitive
{
public:
    // end: where the previous event ended in pixels (with its fraction); -1 before the first.
    void DrawRaw(const WaveEvent *event, const WaveEvent *next, bool last, double &end);
    void DrawFolded(const WaveEvent *event, const WaveEvent *next, bool last, double &end);
    // One event by its start, the start of the one after it (ignored for the last) and its level.
    void DrawEvent(quint64 sample, quint64 next, bool last, uchar value, double &end);
    // The same for an event that is not the last, passed over without its arithmetic when it
    // starts and ends within the column of the last full-height edge (where nothing of it shows):
    // a busy signal over a wide window has many such changes per column.
    void DrawInnerEvent(quint64 sample, quint64 next, uchar value, double &end)
    {
        if (!Hidden(sample, next, end))
            DrawEvent(sample, next, false, value, end);
    }
    // Before a row's events: edges and levels go straight into the painter's image where that
    // gives the pixels the painter would (an opaque pen on a 32-bit image, painted as is).
    void BeginRow();

private:
    // Whether the event lies within the edge column (then `end` is left as DrawEvent leaves it).
    bool Hidden(quint64 sample, quint64 next, double &end)
    {
        if (!m_hiding || m_edgeColumn < 0 || end == -1)
            return false;
        if (m_edgeColumn != m_hidingColumn)
            HideWithin(m_edgeColumn);
        if (next > m_hiddenUpTo)
            return false;
        // DrawEvent keeps `end` where it stands exactly on the column's own (whole) position, else
        // moves it to this event's end, which is worked out only when it may be that position or is
        // needed.
        if (!m_endPending && end == double(m_edgeColumn))
            return true;
        if (next >= m_exactFrom && next <= m_exactTo) {
            end = EndOf(sample, next);
            m_endPending = false;
        } else {
            m_endPending = true;
            m_pendingSample = sample;
            m_pendingNext = next;
        }
        return true;
    }
    void HideWithin(int column);
    double EndOf(quint64 sample, quint64 next) const
    {
        double start = 0;
        double end = 0;
        Extent(sample, next, start, end);
        return end;
    }
    void DrawEdge(int x, bool fromHigh, bool toHigh);
    void DrawLevel(int x1, int x2, bool high);
    int Y(bool high) const { return high ? m_top : m_height - 1 - m_bottom; }

    // The pixel column of the last full-height edge: many changes within one column (a busy
    // signal over a wide window) draw it once.
    int m_edgeColumn = -1;
    // Passing over hidden events: whether the row's scale allows it (several samples a pixel),
    // the column it is worked out for, the last change that still ends within that column, the
    // changes that may end exactly on its position, and the end of the last event passed over while
    // not worked out yet.
    bool m_hiding = false;
    int m_hidingColumn = -1;
    quint64 m_hiddenUpTo = 0;
    quint64 m_exactFrom = 0;
    quint64 m_exactTo = 0;
    bool m_endPending = false;
    quint64 m_pendingSample = 0;
    quint64 m_pendingNext = 0;
    // The image's pixels when drawn straight into it (else null), its size and the pen's pixel.
    QRgb *m_pixels = nullptr;
    int m_stride = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QRgb m_pixel = 0;
};
