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
        if (!Hidden(next, end))
            DrawEvent(sample, next, false, value, end);
    }
    // Before a row's events: edges and levels go straight into the painter's image where that
    // gives the pixels the painter would (an opaque pen on a 32-bit image, painted as is).
    void BeginRow();

private:
    // Whether the event lies within the edge column: DrawEvent would draw nothing of it and only
    // move `end` to its end, which later events do not read (but for -1 before the first).
    bool Hidden(quint64 next, const double &end)
    {
        if (!m_hiding || m_edgeColumn < 0 || end == -1)
            return false;
        if (m_edgeColumn != m_hidingColumn)
            HideWithin(m_edgeColumn);
        return next <= m_hiddenUpTo;
    }
    void HideWithin(int column);
    void DrawEdge(int x, bool fromHigh, bool toHigh);
    void DrawLevel(int x1, int x2, bool high);
    int Y(bool high) const { return high ? m_top : m_height - 1 - m_bottom; }

    // The pixel column of the last full-height edge: many changes within one column (a busy
    // signal over a wide window) draw it once.
    int m_edgeColumn = -1;
    // Passing over hidden events: whether the row's scale allows it (several samples a pixel),
    // the column it is worked out for and the last change that still ends within that column.
    bool m_hiding = false;
    int m_hidingColumn = -1;
    quint64 m_hiddenUpTo = 0;
    // The image's pixels when drawn straight into it (else null), its size and the pen's pixel.
    QRgb *m_pixels = nullptr;
    int m_stride = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QRgb m_pixel = 0;
};
