#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

class CfgDB;
class CfgDBCaptureUnitSignal;
class CfgDBDataGroup;
class CfgDBEquation;
class EquationWidget;
class TULogic;
class TULogicWidget;
class chDbTULogic;
class chDdDualEquationWidget;
class chDdEquationWidget;

namespace Ui {
class DualEquationWidget;
}

// One trigger or qualification equation: the AND and the OR equation editors above each other and
// the output-logic diagram beside them, each in a floating-panel host. It keeps them consistent:
// the diagram's gate inputs follow the editors, a gate is on while its equation has something in
// it, the add dialog offers only the trigger signals neither half holds, buses stay out of the OR
// equation, and the two halves hold at most one comparison between them.
class DualEquationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DualEquationWidget(bool trigger, QWidget *parent = nullptr);
    ~DualEquationWidget() override;

    void SetConfiguration(CfgDB *project, int unitIndex, int dataGroupIndex, CfgDBEquation *equation);
    void Reload();
    void DockAll();

    EquationWidget *AndEditor() const { return andEditor; }
    EquationWidget *OrEditor() const { return orEditor; }
    TULogic *OutputLogic() const { return outputLogic; }
    TULogicWidget *OutputLogicPanel() const { return outputPanel; }

    // The script handlers of the pair (and, or, output) and of its three parts.
    chDdDualEquationWidget *ScriptHandler() const { return scriptHandler; }
    chDdEquationWidget *AndEquationScriptHandler() const;
    chDdEquationWidget *OrEquationScriptHandler() const;
    chDbTULogic *OutputScriptHandler() const;

signals:
    void SetOtherCaptureUnitsCommonClock(int mask);
    void GetOtherCaptureUnitsCommonClock(qint32 &mask);

public slots:
    void AndEquationMove(const QPoint &a, const QPoint &b);
    void OrEquationMove(const QPoint &a, const QPoint &b);
    void AddSignals(QList<CfgDBCaptureUnitSignal *> signalList, bool &ok);
    void AndEquationAddsignals();
    void OrEquationAddsignals();
    void AndEquationSignalsChanged();
    void OrEquationSignalsChanged();
    void RangeOperationSelected(bool &inUse);
    void AndOtherCaptureUnits(qint32 &mask);
    void OrOtherCaptureUnits(qint32 &mask);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateOutputInput();
    void ShowAddSignalsDialog();
    // Why the signals may not join the AND (andSide) or the OR equation; empty when they may.
    // The add dialog and the script commands ask the same question.
    QString AddRefusal(bool andSide, const QList<CfgDBCaptureUnitSignal *> &signalList) const;
    // The trigger signals of the data group that neither half holds, in group order.
    QList<CfgDBCaptureUnitSignal *> OfferedSignals() const;

    Ui::DualEquationWidget *ui = nullptr;
    CfgDB *project = nullptr;
    CfgDBDataGroup *dataGroup = nullptr;
    CfgDBEquation *equation = nullptr;
    EquationWidget *andEditor = nullptr;
    EquationWidget *orEditor = nullptr;
    // The editors' and the diagram's widths have been shared (once, when first shown).
    bool widthsShared = false;
    TULogicWidget *outputPanel = nullptr;
    TULogic *outputLogic = nullptr;
    bool currentSideAnd = true;
    bool reloading = false;
    chDdDualEquationWidget *scriptHandler = nullptr;
};
