#pragma once

#include "ui/debugging/logic/Shape.h"

#include <QPainterPath>
#include <QPoint>

class QPainter;

// The combiner of the diagram: the two halves' outputs enter an AND gate and an OR gate, of which
// the chosen one feeds the inverter cell and the output; for the trigger a mask gate behind it
// takes the qualification from the QUAL box. It is enabled while either input is.
class AndOrLogic : public Shape
{
    Q_OBJECT

public:
    // Input 1 lies at the position; the paths are laid out at once.
    void SetPosition(QPoint position);
    void Layout();
    void Paint(QPainter *painter);
    // Ignored while the combiner is not enabled.
    void MousePress(QPoint point);
    void MouseMove(QPoint point);

    // Each setter stores the value and emits the signal, also when the value does not change.
    void SetSelectedAndGate(bool selected);
    bool IsSelectedAndGate() const { return m_selectedAndGate; }
    void SetInverted(bool inverted);
    bool IsInverted() const { return m_inverted; }
    void SetQualified(bool qualified);
    bool IsQualified() const { return m_qualified; }
    // Whether the mask gate and the QUAL box are drawn (from the next layout on).
    void SetShowQualification(bool show) { m_showQualification = show; }
    // Whether clicks on the QUAL box toggle the mask.
    void SetQualificationAvailable(bool available) { m_qualificationAvailable = available; }
    bool IsEnabled() const { return m_enabled; }

    QPoint Input1Point() const { return m_input1Point; }
    QPoint Input2Point() const { return m_input2Point; }
    QPoint OutputPoint() const { return m_outputPoint; }

    const QPainterPath &AndChoice() const { return m_andChoice; }
    const QPainterPath &OrChoice() const { return m_orChoice; }
    const QPainterPath &InverterPath() const { return m_inverterSymbol; }
    const QPainterPath &BypassPath() const { return m_bypass; }
    const QPainterPath &QualBox() const { return m_qualBox; }
    bool HoverQualBox() const { return m_hoverQualBox; }

public slots:
    void SetInput1Enabled(bool enabled);
    void SetInput2Enabled(bool enabled);

signals:
    void SelectedAndGate(bool selected);
    void Inverted(bool inverted);
    void Qualified(bool qualified);

private:
    QPoint m_origin;
    QPainterPath m_andChoice;
    QPainterPath m_orChoice;
    QPainterPath m_input1Stub;
    QPainterPath m_input1ToAnd;
    QPainterPath m_input2ToAnd;
    QPainterPath m_input2Stub;
    QPainterPath m_input1ToOr;
    QPainterPath m_input2ToOr;
    QPainterPath m_andToMerge;
    QPainterPath m_orToMerge;
    QPainterPath m_merge;
    QPainterPath m_inverterSymbol;
    QPainterPath m_bypass;
    QPainterPath m_outputWire;
    QPainterPath m_maskGate;
    QPainterPath m_qualBox;
    QPainterPath m_qualWire;
    QPainterPath m_maskOutputWire;
    bool m_enabled = false;
    bool m_showQualification = false;
    bool m_qualificationAvailable = false;
    bool m_qualified = false;
    bool m_input1Enabled = false;
    bool m_input2Enabled = false;
    bool m_selectedAndGate = true;
    bool m_inverted = false;
    bool m_hoverAndChoice = false;
    bool m_hoverOrChoice = false;
    bool m_hoverInverter = false;
    bool m_hoverBypass = false;
    bool m_hoverQualBox = false;
    QPoint m_input1Point;
    QPoint m_input2Point;
    QPoint m_outputPoint;
};
