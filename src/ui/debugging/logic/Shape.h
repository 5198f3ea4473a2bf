#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPoint>

#include <initializer_list>

class QFont;
class QPainter;
class QRectF;
class QString;

// The base of the drawn parts of the output-logic diagram. Each part keeps its paths in widget
// coordinates, rebuilt from its origin at every layout, and draws itself with a given painter.
// The helpers here build the gate symbols and wires that every part uses, in local coordinates.
class Shape : public QObject
{
    Q_OBJECT

public:
    Shape();

    // The path in use.
    static QColor Blue() { return QColor(Qt::blue); }
    // A path that carries no signal.
    static QColor LightGrey() { return QColor(200, 200, 200); }
    // The path not chosen.
    static QColor DarkGrey() { return QColor(100, 100, 100); }

    // Lowers the font's pixel size until the text fits the rectangle with a margin of 1 pixel
    // above and below and 2 pixels left and right (or the size reaches 0).
    static void FitFontToRect(const QString &text, QFont &font, const QRectF &rect);
    // Horizontal, vertical, horizontal: halfway across, then to the end point's height.
    static QPainterPath StepWire(QPoint start, QPoint end);

protected:
    // A 30 x 30 AND gate: flat back at x 0, round front reaching x 30.
    static QPainterPath AndBody();
    // A 30 x 30 OR gate: concave back from x -3, pointed front at (30, 15).
    static QPainterPath OrBody();
    // The inverter: a wire from x 0 into a triangle, the output bubble and the wire on to x 45,
    // all about the line y = 0.
    static QPainterPath InverterSymbol();
    // The path that skips the inverter: up 15 pixels, across 45 and down again, from y = 0.
    static QPainterPath Bypass();
    static QPainterPath Polyline(std::initializer_list<QPointF> points);
    // Where a wire ending at that height stops in front of a body's concave back: from x leftwards
    // while the point lies inside the body.
    static int EdgeBefore(const QPainterPath &body, int x, int y);
    // The last pixel of a wire that runs to the right, at its height.
    static QPoint EndPoint(const QPainterPath &wire);

    static void Stroke(QPainter *painter, const QPainterPath &path, const QColor &colour, int width = 1);
    // Outline, then a fill of the outline's colour at alpha 64.
    static void StrokeAndFill(QPainter *painter, const QPainterPath &path, const QColor &colour, int width = 1);
    // The text centred in the rectangle in the colour given, with "calibri" at pixel size 12 made
    // to fit.
    static void DrawLabel(QPainter *painter, const QString &text, const QRectF &rect, const QColor &colour);
    static int HoverWidth(bool hover) { return hover ? 2 : 1; }
};
