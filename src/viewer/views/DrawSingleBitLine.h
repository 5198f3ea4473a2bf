#pragma once

#include "viewer/views/DrawPrimitive.h"

class WaveEvent;

// Draws a one-bit signal as a square wave: high at the row's top spacing, low at H - 1 - bottom,
// a full-height edge at the start of every event but the first.
class DrawSingleBitLine : public DrawPrimitive
{
public:
    // end: where the previous event ended in pixels (with its fraction); -1 before the first.
    void DrawRaw(const WaveEvent *event, const WaveEvent *next, bool last, double &end);
    void DrawFolded(const WaveEvent *event, const WaveEvent *next, bool last, double &end);

protected:
    virtual void DrawEdge(int x, bool fromHigh, bool toHigh);
    virtual void DrawLevel(int x1, int x2, bool high);

private:
    void DrawEvent(const WaveEvent *event, const WaveEvent *next, bool last, uchar value, double &end);
    int Y(bool high) const { return high ? m_top : m_height - 1 - m_bottom; }

    // The pixel column of the last full-height edge: many changes within one column (a busy
    // signal over a wide window) draw it once.
    int m_edgeColumn = -1;
};
