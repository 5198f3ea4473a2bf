#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class AndLogic;
class AndOrLogic;
class CfgDBCaptureUnit;
class CfgDBEquation;
class CfgDBOutputEquation;
class GateChain;
class OrLogic;
class Output;
class chDbTULogic;

// The output logic of a trigger or qualification equation drawn as a small circuit: the AND and
// the OR half each pass a gate and an optional inverter, a combiner joins them with an AND or an
// OR gate and an optional inverter, and (for the trigger) a mask gate takes the qualification
// in. Every switch is a choice between two drawn paths; the path in use is blue, the other dark
// grey, parts without a signal light grey, and the part under the mouse is drawn thicker.
// Clicking a part sets the switch in the bound output-equation record.
class TULogic : public QWidget
{
    Q_OBJECT

public:
    explicit TULogic(QWidget *parent = nullptr);
    ~TULogic() override;

    // Binds the diagram to the equation's output switches and to the unit; nothing changes on
    // screen before Reload.
    void SetEquation(CfgDBEquation *equation, CfgDBCaptureUnit *unit);
    // Shows the record's switches (and whether the unit has storage qualification).
    void Reload();
    // Switches a half on or off in the record, then reloads.
    void SetInputEnabled(bool andInput, bool enabled);
    void SetShowQualification(bool show);
    void SetOutputText(const QString &text);
    QString CaptureUnitName() const;

    bool AndInverted() const;
    bool OrInverted() const;
    bool CombineWithAnd() const;
    bool CombinedInverted() const;
    bool Qualified() const;
    void SetAndInverted(bool inverted);
    void SetOrInverted(bool inverted);
    void SetCombineWithAnd(bool withAnd);
    void SetCombinedInverted(bool inverted);
    // Sets the mask also when the unit has no storage qualification.
    void SetQualified(bool qualified);

    // The heights of the equation editors' rows, in global coordinates; only y is used.
    void SetAndUpperInput(QPoint global);
    void SetAndLowerInput(QPoint global);
    void SetOrUpperInput(QPoint global);
    void SetOrLowerInput(QPoint global);

    QSize sizeHint() const override;
    // LeastScale of the drawing's width, and down to the lowest part of the circuit.
    QSize minimumSizeHint() const override;

    // The drawing's width at full size. A narrower diagram draws the circuit narrower, down to
    // LeastScale of it (its heights stay those of the editors' rows), so that it is whole in sight.
    static constexpr int DrawingWidth = 425;
    static constexpr double LeastScale = 0.4;
    // The horizontal scale at the present width: 1 when the drawing fits.
    double Scale() const;

    // The diagram's script handler (output), made and deleted with it.
    chDbTULogic *ScriptHandler() const { return m_scriptHandler; }

    // The parts, for the owner's tests.
    const AndLogic *AndPart() const { return m_and; }
    const OrLogic *OrPart() const { return m_or; }
    const AndOrLogic *Combiner() const { return m_combiner; }
    const Output *OutputPart() const { return m_output; }

public slots:
    void Close(int result);
    void AndLogicEnabled(bool enabled);
    void AndLogicInverted(bool inverted);
    void OrLogicEnabled(bool enabled);
    void OrLogicInverted(bool inverted);
    void AndOrLogicSelectedAndGate(bool selected);
    void AndOrLogicInverted(bool inverted);
    void AndOrLogicQualified(bool qualified);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PlaceInput(GateChain *chain, bool upper, QPoint global);
    void PlaceCombiner();
    void DrawConnections(QPainter *painter);
    void UpdateOutputActive();
    // A point of the widget in the drawing's coordinates.
    QPoint ToDrawing(QPoint point) const;

    CfgDBOutputEquation *m_record = nullptr; // not owned
    CfgDBCaptureUnit *m_unit = nullptr;      // not owned
    AndLogic *m_and;
    OrLogic *m_or;
    AndOrLogic *m_combiner;
    Output *m_output;
    chDbTULogic *m_scriptHandler;
};
