#pragma once

#include "ui/debugging/logic/Shape.h"

#include <QPainterPath>
#include <QPoint>
#include <QRectF>

class QPainter;

// The gate chain of one half of an equation: two input wires into the gate, a link wire to the
// inverter cell (the inverter, or the bypass above it) and the output wire. Clicking the gate
// switches the half on or off; clicking the inverter or the bypass chooses the path. AndLogic and
// OrLogic differ only in their gate.
class GateChain : public Shape
{
    Q_OBJECT

public:
    enum class Gate { And, Or };

    explicit GateChain(Gate gate);

    // Places the chain so that it is centred on the upper input's height (x of the point kept).
    void SetUpperInput(QPoint point);
    void SetLowerInput(QPoint point);
    QPoint OutputPoint() const { return m_outputPoint; }
    // Both store the value and emit the signal, also when the value does not change.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    void SetInverted(bool inverted);
    bool IsInverted() const { return m_inverted; }
    // Gate, link wire, inverter cell and output wire (the input wires not included).
    QRectF BoundingRect() const;
    void Layout();
    void Paint(QPainter *painter);
    void MousePress(QPoint point);
    void MouseMove(QPoint point);

    // The paths of the last layout, for tests and the owner's connections.
    const QPainterPath &Body() const { return m_body; }
    const QPainterPath &InverterPath() const { return m_inverterSymbol; }
    const QPainterPath &BypassPath() const { return m_bypass; }
    bool HoverBody() const { return m_hoverBody; }
    bool HoverInverter() const { return m_hoverInverter; }
    bool HoverBypass() const { return m_hoverBypass; }

signals:
    void Enabled(bool enabled);
    void Inverted(bool inverted);

private:
    Gate m_gate;
    QPoint m_origin;
    QPainterPath m_upperInputWire;
    QPainterPath m_lowerInputWire;
    QPainterPath m_body;
    QPainterPath m_linkWire;
    QPainterPath m_inverterSymbol;
    QPainterPath m_bypass;
    QPainterPath m_outputWire;
    bool m_enabled = false;
    bool m_inverted = false;
    bool m_hoverBody = false;
    bool m_hoverInverter = false;
    bool m_hoverBypass = false;
    QPoint m_upperInputPoint;
    QPoint m_lowerInputPoint;
    QPoint m_outputPoint;
};
