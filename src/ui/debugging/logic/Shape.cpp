/*
 * Supplies the geometry and painting shared by the diagram's parts. Symbols are built around a
 * local origin and moved into place by the caller, while EdgeBefore and EndPoint find where wires
 * stop. The painting helpers change the painter's pen, brush or font and do not restore them, so
 * callers wrap them in save and restore.
 */
#include "ui/debugging/logic/Shape.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRectF>
#include <QString>

Shape::Shape() : QObject(nullptr) {}

void Shape::FitFontToRect(const QString &text, QFont &font, const QRectF &rect)
{
    // A font sized in points reports a pixel size of -1, so it skips the loop and stays unchanged.
    while (font.pixelSize() > 0) {
        const QFontMetrics metrics(font);
        if (metrics.height() <= rect.height() - 2 && metrics.horizontalAdvance(text) <= rect.width() - 4)
            break;
        // Qt keeps no pixel size of 0: the smallest one is where the search ends.
        if (font.pixelSize() == 1)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
}

QPainterPath Shape::AndBody()
{
    QPainterPath path;
    path.moveTo(15, 30);
    path.lineTo(0, 30);
    path.lineTo(0, 0);
    path.lineTo(15, 0);
    path.lineTo(0, 0);
    // The arc starts at the top middle (15, 0) and runs clockwise to (15, 30), where the path
    // began, which closes the outline.
    path.arcTo(QRectF(0, 0, 30, 30), 90, -180);
    return path;
}

QPainterPath Shape::OrBody()
{
    QPainterPath path;
    path.moveTo(-3, 0);
    path.lineTo(7, 0);
    path.cubicTo(QPointF(22, 0), QPointF(26, 7), QPointF(30, 15));
    path.cubicTo(QPointF(26, 22), QPointF(22, 30), QPointF(7, 30));
    path.lineTo(-3, 30);
    path.cubicTo(QPointF(7, 22), QPointF(7, 7), QPointF(-3, 0));
    return path;
}

QPainterPath Shape::InverterSymbol()
{
    QPainterPath path = Polyline({{0, 0}, {11.25, 0}, {11.25, -9}, {29.25, 0}, {11.25, 9}, {11.25, 0}});
    // Moving to the circle's rightmost point first avoids a line from the triangle to the start of
    // the arc.
    path.moveTo(33.75, 0);
    path.arcTo(QRectF(29.25, -2.25, 4.5, 4.5), 0, 360);
    path.moveTo(33.75, 0);
    path.lineTo(45, 0);
    return path;
}

QPainterPath Shape::Bypass()
{
    // Left open at the bottom, so a stroke shows three sides, while contains() sees a closed area
    // of 45 x 15.
    return Polyline({{0, 0}, {0, -15}, {45, -15}, {45, 0}});
}

QPainterPath Shape::StepWire(QPoint start, QPoint end)
{
    // Integer halving: from x 0 to 45 the step lies at 22, and the last section takes the odd
    // pixel.
    const int h = (end.x() - start.x()) / 2;
    return Polyline({start, QPointF(start.x() + h, start.y()), QPointF(start.x() + h, end.y()), end});
}

QPainterPath Shape::Polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

// Gives the first whole x outside the body, or x itself when the start is already outside. At
// height 10 the OR gate's back lies near local x 3.9, so a search from 7 ends at 3.
int Shape::EdgeBefore(const QPainterPath &body, int x, int y)
{
    // The body is 30 pixels wide: the search never needs more steps than that.
    for (int steps = 0; steps < 64 && body.contains(QPointF(x, y)); ++steps)
        --x;
    return x;
}

QPoint Shape::EndPoint(const QPainterPath &wire)
{
    const QRectF r = wire.boundingRect();
    // A level wire from x 0 to 15 gives 14; its rectangle has no height, so y is the wire's own.
    return QPoint(int(r.x() + r.width() - 1), int(r.y() + r.height() / 2));
}

void Shape::Stroke(QPainter *painter, const QPainterPath &path, const QColor &colour, int width)
{
    painter->setPen(QPen(colour, width));
    // A brush left from earlier painting would make drawPath fill the path.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

void Shape::StrokeAndFill(QPainter *painter, const QPainterPath &path, const QColor &colour, int width)
{
    Stroke(painter, path, colour, width);
    QColor fill = colour;
    fill.setAlpha(64);
    painter->fillPath(path, fill);
}

void Shape::DrawLabel(QPainter *painter, const QString &text, const QRectF &rect, const QColor &colour)
{
    QFont font(QStringLiteral("calibri"));
    font.setPixelSize(12);
    FitFontToRect(text, font, rect);
    painter->setFont(font);
    painter->setPen(QPen(colour, 1));
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
}
