/*
 * Lays out, paints and handles the mouse for one gate with its inverter cell. SetUpperInput fixes
 * the origin, SetLowerInput moves the start of one wire, and Layout turns both into paths that
 * Paint draws and the mouse methods test. Presses change the state through SetEnabled and
 * SetInverted, whose signals tell the outside.
 */
#include "ui/debugging/logic/GateChain.h"

#include <QPainter>

GateChain::GateChain(Gate gate) : m_gate(gate)
{
    // The chain's height is needed before its first placement.
    Layout();
}

void GateChain::SetUpperInput(QPoint point)
{
    // The height of the last layout serves here, since moving the chain does not change it. Half
    // of its 30 pixels is taken off, so a point at y 100 puts the origin at 85 and the gate's top
    // at 92.
    m_upperInputPoint = point;
    m_origin = point;
    m_origin.setY(int(point.y() - BoundingRect().height() / 2));
    Layout();
}

void GateChain::SetLowerInput(QPoint point)
{
    // The wire itself follows at the next Layout, which Paint runs.
    m_lowerInputPoint = point;
}

void GateChain::SetEnabled(bool enabled)
{
    // Stored before the signal, so a slot that asks IsEnabled() gets the new value.
    m_enabled = enabled;
    emit Enabled(enabled);
}

void GateChain::SetInverted(bool inverted)
{
    m_inverted = inverted;
    emit Inverted(inverted);
}

QRectF GateChain::BoundingRect() const
{
    // The input wires stay out because SetUpperInput derives the origin from this height, which
    // would otherwise vary with the distance of the inputs.
    return m_body.boundingRect()
        .united(m_linkWire.boundingRect())
        .united(m_inverterSymbol.boundingRect())
        .united(m_bypass.boundingRect())
        .united(m_outputWire.boundingRect());
}

void GateChain::Layout()
{
    QPoint p = m_origin + QPoint(0, 7);
    if (m_gate == Gate::And) {
        m_upperInputWire = StepWire(m_upperInputPoint, QPoint(p.x() + 30, p.y() + 10));
        m_lowerInputWire = StepWire(m_lowerInputPoint, QPoint(p.x() + 30, p.y() + 20));
        m_body = AndBody().translated(p + QPoint(30, 0));
    } else {
        // The wires stop at the gate's concave back.
        m_body = OrBody().translated(p + QPoint(30, 0));
        // The body has to be built first, as EdgeBefore searches in it.
        m_upperInputWire = StepWire(m_upperInputPoint,
                                    QPoint(EdgeBefore(m_body, p.x() + 37, p.y() + 10), p.y() + 10));
        m_lowerInputWire = StepWire(m_lowerInputPoint,
                                    QPoint(EdgeBefore(m_body, p.x() + 37, p.y() + 20), p.y() + 20));
    }
    p.rx() += 60;
    m_linkWire = Polyline({{0, 15}, {15, 15}}).translated(p);
    p.rx() += 15;
    m_bypass = Bypass().translated(p + QPoint(0, 15));
    m_inverterSymbol = InverterSymbol().translated(p + QPoint(0, 15));
    p.rx() += 45;
    m_outputWire = Polyline({{0, 15}, {15, 15}}).translated(p);
    // With the origin at x 0 the wire ends at 60 + 15 + 45 + 15 = 135, and this point lies one
    // pixel before, at 134.
    m_outputPoint = EndPoint(m_outputWire);
}

void GateChain::Paint(QPainter *painter)
{
    Layout();
    painter->save();
    StrokeAndFill(painter, m_body, m_enabled ? Blue() : LightGrey(), HoverWidth(m_hoverBody));

    QColor symbol = LightGrey();
    QColor bypass = LightGrey();
    if (m_enabled) {
        symbol = m_inverted ? Blue() : DarkGrey();
        bypass = m_inverted ? DarkGrey() : Blue();
    }
    StrokeAndFill(painter, m_inverterSymbol, symbol, HoverWidth(m_hoverInverter));
    Stroke(painter, m_bypass, bypass, HoverWidth(m_hoverBypass));

    const QColor wires = m_enabled ? Blue() : LightGrey();
    for (const QPainterPath *wire : {&m_upperInputWire, &m_lowerInputWire, &m_linkWire, &m_outputWire})
        Stroke(painter, *wire, wires);
    painter->restore();
}

void GateChain::MousePress(QPoint point)
{
    if (!m_enabled) {
        // The return below keeps one press from switching the gate on and straight off again.
        if (m_body.contains(point))
            SetEnabled(true);
        return;
    }
    if (m_body.contains(point))
        SetEnabled(false);
    // The symbol wins where the bypass's area overlaps it.
    const bool onSymbol = m_inverterSymbol.contains(point);
    if (onSymbol)
        SetInverted(true);
    if (m_bypass.contains(point) && !onSymbol)
        SetInverted(false);
}

void GateChain::MouseMove(QPoint point)
{
    // The gate shows hover even while switched off, since a press there switches it on.
    m_hoverBody = m_body.contains(point);
    m_hoverInverter = false;
    m_hoverBypass = false;
    if (!m_enabled)
        return;
    m_hoverInverter = m_inverterSymbol.contains(point);
    if (!m_hoverInverter)
        m_hoverBypass = m_bypass.contains(point);
}
