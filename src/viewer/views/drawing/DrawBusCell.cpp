/*
 * Draws each bus value as a hexagon between its own sample column and that of the next change.
 * SetupGeometry fixes the vertical coordinates and the colour once per row; DrawEvent then sets
 * only the horizontal ones for each cell. The caller carries the previous cell's end from event to
 * event, which lets changes falling into one column share a single tick.
 */
#include "viewer/views/drawing/DrawBusCell.h"

#include <QPainter>

#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/drawing/ValueTexts.h"
#include "viewer/views/events/WaveEvent.h"

DrawBusCell::DrawBusCell()
{
    // This font only measures. DrawText draws in the font the painter already has, so the fit test
    // holds when the painter carries the same one.
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(10);
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_widths.SetFont(m_font);
    m_digitWidth = m_widths.CharWidth(QLatin1Char('0'));
}

void DrawBusCell::SetupGeometry()
{
    const int mid = m_top + (m_height - m_top - m_bottom) / 2;
    const int low = m_height - 1 - m_bottom;
    // The corners run from the left tip over the top to the right tip and back along the bottom.
    // Height 20 with spacings of 2 gives mid 10, top 2 and low 17.
    const double ys[6] = {double(mid), double(m_top), double(m_top), double(mid), double(low), double(low)};
    for (int i = 0; i < 6; ++i)
        m_points[i].setY(ys[i]);
    m_textRect.setY(m_top + 1);
    m_textRect.setHeight(low - (m_top + 1));
    m_outlineColor = TolvexPersistentSettings::Instance()->WaveColorForPreset(m_wave->GetWaveColor());
}

void DrawBusCell::DrawRaw(const WaveEvent *event, const WaveEvent *next, bool last, int &end)
{
    DrawEvent(event, next, last, event->Part(0), end);
}

void DrawBusCell::DrawFolded(const WaveEvent *event, const WaveEvent *next, bool last, int &end)
{
    DrawEvent(event, next, last, event->Part(1), end);
}

void DrawBusCell::DrawEvent(const WaveEvent *event, const WaveEvent *next, bool last, const uchar *value, int &previousEnd)
{
    double start = 0;
    double end = 0;
    Extent(event->GetSample(), last ? event->GetSample() : next->GetSample(), start, end);
    // The cell spans the columns of its sample and of the next change: its borders stand on the
    // time scale's ticks of those samples.
    const int x1 = SampleAxis::Column(start);
    const int pixels = last ? m_width - x1 : SampleAxis::Column(end) - x1;
    // No tick is needed where the previous cell or tick ended in this same column, as that column
    // is already marked.
    if (pixels <= 0) {
        // One tick per pixel column, however many changes fall into it.
        if (previousEnd != x1)
            DrawTick(x1);
        previousEnd = x1;
        return;
    }
    DrawOutline(x1, pixels);
    if (pixels >= MinTextCellWidth)
        DrawText(m_textRect, ValueText(value, m_wave->GetWidthInBits()));
    previousEnd = x1 + pixels;
}

void DrawBusCell::DrawTick(int x)
{
    // A one-pixel column filled directly: the same pixels as a vertical line, without the stroker.
    m_painter->fillRect(QRect(x, m_top, 1, m_height - m_bottom - m_top), m_outlineColor);
}

void DrawBusCell::DrawOutline(int x, int w)
{
    // The slant shrinks with the cell so that the corners never cross: x 5 and width 10 give 5, 7,
    // 13, 15, 13, 7, while width 1 has no slant and is a plain box.
    const int b = w >= 4 ? 2 : (w >= 2 ? 1 : 0);
    const double xs[6] = {double(x), double(x + b), double(x + w - b), double(x + w), double(x + w - b), double(x + b)};
    for (int i = 0; i < 6; ++i)
        m_points[i].setX(xs[i]);
    m_textRect.setX(x + b);
    m_textRect.setWidth(w - 2 * b);
    DrawPolygon();
}

void DrawBusCell::DrawPolygon()
{
    // DrawText leaves the pen white, so the outline colour must be put back after a cell with
    // text; the comparison spares the other cells a pen change.
    if (m_painter->pen().color() != m_outlineColor)
        m_painter->setPen(m_outlineColor);
    m_painter->drawPolygon(m_points, 6, Qt::OddEvenFill);
}

QString DrawBusCell::ValueText(const uchar *value, int widthInBits)
{
    return ValueTexts::ForRadix(m_wave->GetRadix(), value, static_cast<quint32>(widthInBits));
}

void DrawBusCell::DrawText(const QRectF &rect, const QString &text)
{
    const int textWidth = m_widths.TextWidth(text);
    // Text that does not fit is left out whole, not clipped. The digit width stands in for the
    // least usable height.
    if (text.isEmpty() || rect.width() <= textWidth || rect.height() < m_digitWidth)
        return;
    m_painter->setPen(Qt::white);
    m_painter->drawText(rect, Qt::AlignCenter, text);
}
