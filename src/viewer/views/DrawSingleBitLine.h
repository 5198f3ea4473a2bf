#pragma once

#include "viewer/views/DrawPrimitive.h"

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
    // Before a row's events: edges and levels go straight into the painter's image where that
    // gives the pixels the painter would (an opaque pen on a 32-bit image, painted as is).
    void BeginRow();

private:
    void DrawEdge(int x, bool fromHigh, bool toHigh);
    void DrawLevel(int x1, int x2, bool high);
    int Y(bool high) const { return high ? m_top : m_height - 1 - m_bottom; }

    // The pixel column of the last full-height edge: many changes within one column (a busy
    // signal over a wide window) draw it once.
    int m_edgeColumn = -1;
    // The image's pixels when drawn straight into it (else null), its size and the pen's pixel.
    QRgb *m_pixels = nullptr;
    int m_stride = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QRgb m_pixel = 0;
};
