#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

#include "viewer/config/text/TextWidthCache.h"
#include "viewer/views/drawing/DrawPrimitive.h"

class WaveEvent;

// Draws a bus as a chain of six-sided cells with the value's text (white) inside cells wider than
// 7 pixels whose text fits; a cell too narrow to show becomes a tick.
class DrawBusCell : public DrawPrimitive
{
public:
    DrawBusCell();

    // end: the pixel where the previous cell ended; -1 before the first.
    void DrawRaw(const WaveEvent *event, const WaveEvent *next, bool last, int &end);
    void DrawFolded(const WaveEvent *event, const WaveEvent *next, bool last, int &end);

    static constexpr int MinTextCellWidth = 8;

protected:
    void SetupGeometry() override;
    virtual void DrawTick(int x);
    virtual void DrawOutline(int x, int width);
    virtual void DrawPolygon();
    virtual QString ValueText(const uchar *value, int widthInBits);
    virtual void DrawText(const QRectF &rect, const QString &text);

private:
    void DrawEvent(const WaveEvent *event, const WaveEvent *next, bool last, const uchar *value, int &end);

    QPointF m_points[6];
    QRectF m_textRect;
    int m_digitWidth = 0;
    QFont m_font;
    TextWidthCache m_widths;
    QColor m_outlineColor;
};
