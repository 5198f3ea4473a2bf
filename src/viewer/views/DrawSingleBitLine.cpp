#include "viewer/views/DrawSingleBitLine.h"

#include <QPainter>

#include "viewer/views/WaveEvent.h"

void DrawSingleBitLine::DrawRaw(const WaveEvent *event, const WaveEvent *next, bool last, double &end)
{
    DrawEvent(event, next, last, event->Part(0)[0], end);
}

void DrawSingleBitLine::DrawFolded(const WaveEvent *event, const WaveEvent *next, bool last, double &end)
{
    DrawEvent(event, next, last, event->Part(1)[0], end);
}

void DrawSingleBitLine::DrawEvent(const WaveEvent *event, const WaveEvent *next, bool last, uchar value, double &end)
{
    double start = 0;
    double length = 0;
    Extent(event->GetSample(), last ? event->GetSample() : next->GetSample(), start, length);
    if (last)
        length = m_width - start;
    const int x1 = static_cast<int>(start + 0.5);
    const double thisEnd = start + length;
    const int pixels = static_cast<int>(length + 0.5);
    const int x2 = static_cast<int>(thisEnd + 0.5);
    if (pixels <= 1 && end == static_cast<double>(x1))
        return;
    if (end == -1) {
        m_edgeColumn = -1;
    } else if (x1 != m_edgeColumn) {
        DrawEdge(x1, false, true);
        m_edgeColumn = x1;
    } else if (x2 == x1) {
        // A change inside the column whose full-height edge is drawn: nothing of it would show.
        end = thisEnd;
        return;
    }
    DrawLevel(x1, x2, value != 0);
    end = thisEnd;
}

// Edges and levels are one-pixel rectangles filled in the pen's colour: the same pixels as the
// lines between the same end points, without the line stroker (busy rows draw thousands).
void DrawSingleBitLine::DrawEdge(int x, bool fromHigh, bool toHigh)
{
    const int y1 = qMin(Y(fromHigh), Y(toHigh));
    const int y2 = qMax(Y(fromHigh), Y(toHigh));
    m_painter->fillRect(QRect(x, y1, 1, y2 - y1 + 1), m_painter->pen().color());
}

void DrawSingleBitLine::DrawLevel(int x1, int x2, bool high)
{
    m_painter->fillRect(QRect(qMin(x1, x2), Y(high), qAbs(x2 - x1) + 1, 1), m_painter->pen().color());
}
