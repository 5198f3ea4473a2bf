/*
 * Draws the labelled end of the diagram; SetPosition builds the paths that Paint strokes, so it
 * has to run first.
 */
#include "ui/debugging/logic/Output.h"

#include <QPainter>

void Output::SetPosition(QPoint position)
{
    m_position = position;
    m_wire = Polyline({{0, 0}, {15, 0}}).translated(position);
    m_box = QPainterPath();
    // Runs from 7 above the wire to 8 below, so the wire meets the box near its middle.
    m_box.addRect(QRectF(0, -7, 45, 15).translated(position.x() + 15, position.y()));
}

void Output::Paint(QPainter *painter)
{
    painter->save();
    const QColor colour = m_active ? Blue() : LightGrey();
    Stroke(painter, m_wire, colour);
    StrokeAndFill(painter, m_box, colour);
    DrawLabel(painter, m_text, m_box.boundingRect(), colour);
    painter->restore();
}
