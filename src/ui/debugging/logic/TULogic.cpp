/*
 * Shows one output equation as a clickable diagram and keeps its record in step. Two gate chains
 * feed the combiner, which feeds the output terminal; the parts' signals come back to the slots
 * here, which write the new value to the record. SetEquation chooses the record, and Reload then
 * copies it into the parts. Input positions arrive as global points and place the chains, from
 * which the combiner and the output get their places. The drawing is scaled across but not down,
 * so mouse points are converted before the parts see them.
 */
#include "ui/debugging/logic/TULogic.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBOutputEquation.h"
#include "ui/debugging/logic/AndLogic.h"
#include "ui/debugging/logic/AndOrLogic.h"
#include "ui/debugging/logic/OrLogic.h"
#include "ui/debugging/logic/Output.h"
#include "ui/debugging/logic/chDbTULogic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

// The parts have no QObject parent, so the destructor deletes them. The combiner is placed after
// the chains exist, since its place depends on theirs.
TULogic::TULogic(QWidget *parent)
    : QWidget(parent), m_and(new AndLogic), m_or(new OrLogic), m_combiner(new AndOrLogic), m_output(new Output)
{
    // Move events are needed with no button pressed, for the hover outlines and for the QUAL box,
    // which toggles by hover.
    setAttribute(Qt::WA_MouseTracking);
    connect(m_and, &GateChain::Enabled, this, &TULogic::AndLogicEnabled);
    connect(m_and, &GateChain::Inverted, this, &TULogic::AndLogicInverted);
    connect(m_or, &GateChain::Enabled, this, &TULogic::OrLogicEnabled);
    connect(m_or, &GateChain::Inverted, this, &TULogic::OrLogicInverted);
    connect(m_combiner, &AndOrLogic::SelectedAndGate, this, &TULogic::AndOrLogicSelectedAndGate);
    connect(m_combiner, &AndOrLogic::Inverted, this, &TULogic::AndOrLogicInverted);
    connect(m_combiner, &AndOrLogic::Qualified, this, &TULogic::AndOrLogicQualified);
    PlaceCombiner();
    m_scriptHandler = new chDbTULogic(this);
}

TULogic::~TULogic()
{
    // The handler was given this widget, so it goes first, while the parts still exist.
    delete m_scriptHandler;
    delete m_and;
    delete m_or;
    delete m_combiner;
    delete m_output;
}

void TULogic::SetEquation(CfgDBEquation *equation, CfgDBCaptureUnit *unit)
{
    // Neither object is owned here. The parts keep showing the earlier values until Reload is
    // called, and with a null equation the slots have no record to write to.
    m_record = equation ? equation->OutputEquation() : nullptr;
    m_unit = unit;
}

void TULogic::Reload()
{
    if (m_record == nullptr)
        return;
    // The setters emit, and the slots write each value back before the next is read.
    const CfgDBOutputEquation record = *m_record;
    // The Enabled signal also sets the combiner's input and the output's colour, so those need no
    // lines of their own here.
    m_and->SetEnabled(record.EnableAndInput());
    m_and->SetInverted(record.InvertAndInput());
    m_or->SetEnabled(record.EnableOrInput());
    m_or->SetInverted(record.InvertOrInput());
    m_combiner->SetSelectedAndGate(record.CombineWithAnd());
    m_combiner->SetInverted(record.InvertCombined());
    m_combiner->SetQualified(record.MaskWithQualification());
    m_combiner->SetQualificationAvailable(m_unit != nullptr && m_unit->StorageQualification());
    update();
}

void TULogic::SetInputEnabled(bool andInput, bool enabled)
{
    if (m_record == nullptr)
        return;
    // The record is changed first and the parts follow through Reload, which shows the other
    // fields afresh as well.
    if (andInput)
        m_record->SetEnableAndInput(enabled);
    else
        m_record->SetEnableOrInput(enabled);
    Reload();
}

void TULogic::SetShowQualification(bool show)
{
    // Seen at the next paint, where the combiner is laid out again.
    m_combiner->SetShowQualification(show);
}

void TULogic::SetOutputText(const QString &text)
{
    m_output->SetText(text);
    update();
}

QString TULogic::CaptureUnitName() const
{
    return m_unit ? m_unit->Name() : QString();
}

bool TULogic::AndInverted() const
{
    // Read from the part rather than the record, so there is an answer without an equation too.
    // The getters below work the same way.
    return m_and->IsInverted();
}

bool TULogic::OrInverted() const
{
    return m_or->IsInverted();
}

bool TULogic::CombineWithAnd() const
{
    return m_combiner->IsSelectedAndGate();
}

bool TULogic::CombinedInverted() const
{
    return m_combiner->IsInverted();
}

bool TULogic::Qualified() const
{
    return m_combiner->IsQualified();
}

void TULogic::SetAndInverted(bool inverted)
{
    // The part's signal reaches the slot that writes the record. That slot does not repaint, hence
    // the update() here and in the setters below.
    m_and->SetInverted(inverted);
    update();
}

void TULogic::SetOrInverted(bool inverted)
{
    m_or->SetInverted(inverted);
    update();
}

void TULogic::SetCombineWithAnd(bool withAnd)
{
    m_combiner->SetSelectedAndGate(withAnd);
    update();
}

void TULogic::SetCombinedInverted(bool inverted)
{
    m_combiner->SetInverted(inverted);
    update();
}

void TULogic::SetQualified(bool qualified)
{
    m_combiner->SetQualified(qualified);
    update();
}

void TULogic::SetAndUpperInput(QPoint global)
{
    PlaceInput(m_and, true, global);
}

void TULogic::SetAndLowerInput(QPoint global)
{
    PlaceInput(m_and, false, global);
}

void TULogic::SetOrUpperInput(QPoint global)
{
    PlaceInput(m_or, true, global);
}

void TULogic::SetOrLowerInput(QPoint global)
{
    PlaceInput(m_or, false, global);
}

void TULogic::PlaceInput(GateChain *chain, bool upper, QPoint global)
{
    // With x fixed at 0 the chains start at the left edge, and just the height follows the caller.
    // It needs no scaling, because heights are drawn one to one.
    const QPoint local(0, mapFromGlobal(global).y());
    if (upper)
        chain->SetUpperInput(local);
    else
        chain->SetLowerInput(local);
    // The combiner's place depends on the chains' right edges and the AND output, and the minimum
    // height on all three parts, so both are renewed after a move.
    PlaceCombiner();
    updateGeometry();
    update();
}

void TULogic::PlaceCombiner()
{
    const qreal right = std::max(m_and->BoundingRect().right(), m_or->BoundingRect().right());
    // Input 1 gets the height of the AND chain's output, so the wire between them is straight.
    // Chains that start at x 0 end at 135, which puts the combiner at 165.
    m_combiner->SetPosition(QPoint(int(right + 30), m_and->OutputPoint().y()));
}

QSize TULogic::sizeHint() const
{
    return QSize(450, 300);
}

QSize TULogic::minimumSizeHint() const
{
    // The combiner's OR choice reaches 10 pixels below its second input.
    const qreal bottom = std::max({m_and->BoundingRect().bottom(), m_or->BoundingRect().bottom(),
                                   qreal(m_combiner->Input2Point().y() + 10)});
    // The width is the one at which Scale() reaches its lower limit. The 0 covers parts placed
    // above the widget's top edge, where bottom is negative.
    return QSize(qCeil(DrawingWidth * LeastScale), std::max(0, qCeil(bottom) + 2));
}

double TULogic::Scale() const
{
    // A widget narrower than DrawingWidth squeezes the drawing, down to LeastScale; a wider one
    // leaves it at 1.
    return qBound(LeastScale, double(width()) / DrawingWidth, 1.0);
}

QPoint TULogic::ToDrawing(QPoint point) const
{
    // Undoes the painter's scale: at scale 0.5 a press at x 100 lies at 200 in the drawing, with y
    // unchanged.
    return QPoint(qRound(point.x() / Scale()), point.y());
}

void TULogic::Close(int) {}

void TULogic::AndLogicEnabled(bool enabled)
{
    if (m_record)
        m_record->SetEnableAndInput(enabled);
    // The AND chain is the combiner's input 1 and the OR chain its input 2, matching the wires in
    // DrawConnections.
    m_combiner->SetInput1Enabled(enabled);
    UpdateOutputActive();
}

void TULogic::OrLogicEnabled(bool enabled)
{
    if (m_record)
        m_record->SetEnableOrInput(enabled);
    m_combiner->SetInput2Enabled(enabled);
    UpdateOutputActive();
}

void TULogic::UpdateOutputActive()
{
    // The chains store their value before they emit, so the one that has just changed already
    // reports its new state here.
    m_output->SetActive(m_and->IsEnabled() || m_or->IsEnabled());
    update();
}

void TULogic::AndLogicInverted(bool inverted)
{
    if (m_record)
        m_record->SetInvertAndInput(inverted);
}

void TULogic::OrLogicInverted(bool inverted)
{
    if (m_record)
        m_record->SetInvertOrInput(inverted);
}

void TULogic::AndOrLogicSelectedAndGate(bool selected)
{
    if (m_record)
        m_record->SetCombineWithAnd(selected);
}

void TULogic::AndOrLogicInverted(bool inverted)
{
    if (m_record)
        m_record->SetInvertCombined(inverted);
}

void TULogic::AndOrLogicQualified(bool qualified)
{
    if (m_record)
        m_record->SetMaskWithQualification(qualified);
}

void TULogic::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = ToDrawing(event->pos());
    // The parts test the point against their own paths, and the slots write the record during
    // these calls.
    m_and->MousePress(at);
    m_or->MousePress(at);
    m_combiner->MousePress(at);
    update();
}

void TULogic::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = ToDrawing(event->pos());
    m_and->MouseMove(at);
    m_or->MouseMove(at);
    m_combiner->MouseMove(at);
    update();
}

void TULogic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Has to match ToDrawing, or presses would land beside the drawn symbols.
    painter.scale(Scale(), 1);
    // A change of the mask's visibility moves the output point: lay the combiner out first.
    m_combiner->Layout();
    m_output->SetPosition(m_combiner->OutputPoint());
    m_and->Paint(&painter);
    m_or->Paint(&painter);
    m_combiner->Paint(&painter);
    m_output->Paint(&painter);
    // By now the Paint calls have laid out the chains and the combiner, so the end points used for
    // these wires are current.
    DrawConnections(&painter);
}

void TULogic::DrawConnections(QPainter *painter)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // Each wire takes the colour of the chain it leaves, so a half that is switched off is grey up
    // to the combiner.
    painter->setPen(QPen(m_and->IsEnabled() ? Shape::Blue() : Shape::LightGrey(), 1));
    painter->drawPath(Shape::StepWire(m_and->OutputPoint(), m_combiner->Input1Point()));
    painter->setPen(QPen(m_or->IsEnabled() ? Shape::Blue() : Shape::LightGrey(), 1));
    painter->drawPath(Shape::StepWire(m_or->OutputPoint(), m_combiner->Input2Point()));
    painter->restore();
}
