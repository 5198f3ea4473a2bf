/*
 * Lays out, paints and handles the mouse for the part where two inputs meet in a chosen gate, pass
 * an inverter or its bypass, and may end in a mask gate. Layout rebuilds the paths from m_origin,
 * and the paint and mouse methods work on those same paths, so the drawn symbols are also the
 * click areas. Presses go through the setters, whose signals carry the change outside. The enabled
 * state follows from the two inputs and decides both the colours and whether the mouse has an
 * effect.
 */
#include "ui/debugging/logic/AndOrLogic.h"

#include <QPainter>

void AndOrLogic::SetPosition(QPoint position)
{
    // The 17 cancels the 7 that Layout adds to the origin and the 10 from there to input 1: for y
    // 100 the origin is 83, the drawing starts at 90 and input 1 lies at 100 again.
    m_origin = QPoint(position.x(), position.y() - 17);
    Layout();
}

void AndOrLogic::Layout()
{
    // p marks the left end of the section being built and moves right by 60, 30, 45 and 15 as the
    // sections are finished.
    QPoint p = m_origin + QPoint(0, 7);
    // The gates start 45 apart and take their inputs 10 and 20 below their tops: at 10 and 20 for
    // the AND gate, at 55 and 65 for the OR gate.
    m_andChoice = AndBody().translated(p + QPoint(30, 0));
    m_orChoice = OrBody().translated(p + QPoint(30, 45));

    m_input1Stub = Polyline({{0, 10}, {10, 10}}).translated(p);
    m_input1Point = QPoint(p.x(), p.y() + 10);
    m_input1ToAnd = Polyline({{10, 10}, {30, 10}}).translated(p);
    m_input2ToAnd = Polyline({{20, 65}, {20, 20}, {30, 20}}).translated(p);
    m_input2Point = QPoint(p.x(), p.y() + 65);

    // Both wires into the OR gate stop at its concave back.
    const int x2 = EdgeBefore(m_orChoice, p.x() + 37, p.y() + 65) - p.x();
    const int x1 = EdgeBefore(m_orChoice, p.x() + 37, p.y() + 55) - p.x();
    m_input2Stub = Polyline({{0, 65}, {20, 65}}).translated(p);
    m_input2ToOr = Polyline({{20, 65}, QPointF(x2, 65)}).translated(p);
    m_input1ToOr = Polyline({{10, 10}, {10, 55}, QPointF(x1, 55)}).translated(p);
    p.rx() += 60;

    // The gates' outputs leave at half height, 15 and 45 + 15 = 60, and meet about halfway
    // between, at 37.
    m_andToMerge = Polyline({{0, 15}, {15, 15}, {15, 37}}).translated(p);
    m_orToMerge = Polyline({{0, 60}, {15, 60}, {15, 37}}).translated(p);
    m_merge = Polyline({{15, 37}, {30, 37}}).translated(p);
    p.rx() += 30;

    m_bypass = Bypass().translated(p + QPoint(0, 37));
    m_inverterSymbol = InverterSymbol().translated(p + QPoint(0, 37));
    p.rx() += 45;

    m_outputWire = Polyline({{0, 0}, {15, 0}}).translated(p + QPoint(0, 37));
    m_outputPoint = EndPoint(m_outputWire);
    p.rx() += 15;

    // Cleared before the test, so a hidden mask leaves empty paths and MouseMove finds no hover on
    // the QUAL box.
    m_maskGate = QPainterPath();
    m_qualBox = QPainterPath();
    m_qualWire = QPainterPath();
    m_maskOutputWire = QPainterPath();
    if (!m_showQualification)
        return;
    // At 27 the gate's upper input, 10 below its top, lines up with the output wire at 37. The
    // QUAL wire enters at the lower input, 20 below the top.
    m_maskGate = AndBody().translated(p + QPoint(0, 27));
    const QRectF b = m_maskGate.boundingRect();
    m_qualBox.addRect(QRectF(p.x() - 60, p.y() + 53, 45, 15));
    const QRectF q = m_qualBox.boundingRect();
    m_qualWire = StepWire(QPoint(qRound(q.right()), qRound(q.center().y())), QPoint(qRound(b.x()), qRound(b.y() + 20)));
    // Replaces the end of m_outputWire as the output, so what follows moves right and from height
    // 37 to 42, the middle of the mask gate.
    m_outputPoint = QPoint(int(b.right() + 15), int(b.center().y()));
    m_maskOutputWire = Polyline({QPointF(b.right(), b.center().y()), m_outputPoint});
}

void AndOrLogic::Paint(QPainter *painter)
{
    // Laying out again here brings in a change made by SetShowQualification.
    Layout();
    painter->save();
    const bool andGate = m_selectedAndGate;
    // Blue when the condition holds, else dark grey; everything light grey while not enabled.
    auto colour = [this](bool blue) { return !m_enabled ? LightGrey() : blue ? Blue() : DarkGrey(); };

    StrokeAndFill(painter, m_andChoice, colour(andGate), HoverWidth(m_hoverAndChoice));
    StrokeAndFill(painter, m_orChoice, colour(!andGate), HoverWidth(m_hoverOrChoice));
    Stroke(painter, m_input1Stub, colour(m_input1Enabled));
    Stroke(painter, m_input1ToAnd, colour(andGate && m_input1Enabled));
    Stroke(painter, m_input2ToAnd, colour(andGate && m_input2Enabled));
    Stroke(painter, m_input2Stub, colour(m_input2Enabled));
    Stroke(painter, m_input1ToOr, colour(!andGate && m_input1Enabled));
    Stroke(painter, m_input2ToOr, colour(!andGate && m_input2Enabled));
    Stroke(painter, m_andToMerge, colour(andGate));
    Stroke(painter, m_orToMerge, colour(!andGate));
    Stroke(painter, m_merge, colour(true));
    StrokeAndFill(painter, m_inverterSymbol, colour(m_inverted), HoverWidth(m_hoverInverter));
    Stroke(painter, m_bypass, colour(!m_inverted), HoverWidth(m_hoverBypass));
    Stroke(painter, m_outputWire, colour(true));
    if (m_showQualification) {
        Stroke(painter, m_maskOutputWire, colour(true));
        StrokeAndFill(painter, m_maskGate, colour(true));
        Stroke(painter, m_qualWire, colour(m_qualified));
        const QColor box = colour(m_qualified);
        StrokeAndFill(painter, m_qualBox, box, HoverWidth(m_hoverQualBox));
        DrawLabel(painter, QStringLiteral("QUAL"), m_qualBox.boundingRect(), box);
    }
    painter->restore();
}

void AndOrLogic::MousePress(QPoint point)
{
    if (!m_enabled)
        return;
    if (m_andChoice.contains(point))
        SetSelectedAndGate(true);
    else if (m_orChoice.contains(point))
        SetSelectedAndGate(false);

    // contains() treats the open bypass path as closed, so its area covers the upper half of the
    // triangle. Asking the inverter first gives that overlap to the inverter.
    if (m_inverterSymbol.contains(point))
        SetInverted(true);
    else if (m_bypass.contains(point))
        SetInverted(false);

    // The box toggles by the hover state of the last move.
    if (m_hoverQualBox && m_qualificationAvailable)
        SetQualified(!m_qualified);
}

void AndOrLogic::MouseMove(QPoint point)
{
    if (!m_enabled) {
        // Drops the thick outlines left from the enabled time, and with them the hover that a
        // press on the QUAL box relies on.
        m_hoverAndChoice = m_hoverOrChoice = m_hoverInverter = m_hoverBypass = m_hoverQualBox = false;
        return;
    }
    m_hoverAndChoice = m_andChoice.contains(point);
    m_hoverOrChoice = m_orChoice.contains(point);
    m_hoverInverter = m_inverterSymbol.contains(point);
    m_hoverBypass = !m_hoverInverter && m_bypass.contains(point);
    m_hoverQualBox = m_qualBox.contains(point);
}

void AndOrLogic::SetSelectedAndGate(bool selected)
{
    m_selectedAndGate = selected;
    emit SelectedAndGate(selected);
}

void AndOrLogic::SetInverted(bool inverted)
{
    m_inverted = inverted;
    emit Inverted(inverted);
}

void AndOrLogic::SetQualified(bool qualified)
{
    m_qualified = qualified;
    emit Qualified(qualified);
}

void AndOrLogic::SetInput1Enabled(bool enabled)
{
    m_input1Enabled = enabled;
    // Derived again from both inputs at each change. No signal is emitted, so repainting is up to
    // the caller.
    m_enabled = m_input1Enabled || m_input2Enabled;
}

void AndOrLogic::SetInput2Enabled(bool enabled)
{
    m_input2Enabled = enabled;
    m_enabled = m_input1Enabled || m_input2Enabled;
}
