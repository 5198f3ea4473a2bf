#pragma once

#include "ui/debugging/floating/FloatingWidget.h"

#include <QByteArray>
#include <QList>
#include <QModelIndexList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class CfgDB;
class CfgDBAndOrEquation;
class CfgDBCaptureUnit;
class CfgDBCaptureUnits;
class CfgDBCaptureUnitSignal;
class CfgDBDataGroup;
class CfgDBEquationSignal;
class EquationTableView;
class chDdEquationWidget;

namespace Ui {
class EquationWidget;
}

// The editor of the AND or the OR part of a trigger or qualification equation: the table of its
// signal conditions and the term made of other capture units' triggers. It is a floating panel
// whose title label is the drag handle. Every action changes the bound equation record at once.
class EquationWidget : public FloatingWidget
{
    Q_OBJECT

public:
    explicit EquationWidget(QWidget *parent = nullptr);
    ~EquationWidget() override;

    void SetTitle(const QString &title);
    // Binds the editor; the table is refreshed by Reload.
    void SetEquation(CfgDB *project, int unitIndex, int dataGroupIndex, CfgDBAndOrEquation *equation);
    void Reload();
    // One new condition per signal, in list order, in the table and in the equation record.
    void AddConditions(const QList<CfgDBCaptureUnitSignal *> &signalList);
    bool ContainsSignal(const CfgDBCaptureUnitSignal *signal) const;
    QString Title() override;
    QSize sizeHint() const override { return QSize(600, 300); }

    EquationTableView *Table() const;
    CfgDBAndOrEquation *Equation() const { return equation; }

    // The accessors of the script commands; a condition is addressed by its signal name.
    QStringList SignalNames() const;
    bool CheckSignalNames(const QStringList &names, QStringList &invalid) const;
    int SelectSignals(const QStringList &names);
    QStringList SelectedSignalNames() const;
    void SetSelectedEnabled(bool on);
    int SelectedEnabledStates(QByteArray &states) const;
    // A refusal changes no condition; reason (when given) says why (EquationTableView).
    int SetSelectedOperation(const QString &op, const QString &value1, const QString &value2,
                             QString *reason = nullptr);
    void SelectedOperations(QString &text) const;
    int SetSelectedRadix(const QString &radix1, const QString &radix2, QString *reason = nullptr);
    void SelectedRadix(QString &text) const;
    // True when every name is the probe name of a trigger signal of the bound data group.
    bool CheckSignalsOfDataGroup(const QStringList &names, QStringList &invalid) const;
    // Adds, in the data group's order, the trigger signals whose probe names are listed, unless
    // the equation pair refuses them (CheckAddSignals): then nothing is added and the refusal's
    // text is returned.
    QString AddSignalsByName(const QStringList &names);
    // Removes the conditions of the names (each with a condition); the other selected
    // conditions stay selected.
    void RemoveSignalsByName(const QStringList &names);

    // The editor's script handler (and, or), made and deleted with the editor.
    chDdEquationWidget *ScriptHandler() const { return scriptHandler; }

    // The other-capture-units term as shown: short ("CU1, !CU3") or long names.
    QString OtherCaptureUnitsText(bool longNames);

signals:
    void Move(const QPoint &a, const QPoint &b);
    void AddSignals();
    void SignalsChanged();
    void RangeOperationSelected(bool &inUse);
    // Asked before signals are added by name: a non-empty refusal stops the addition.
    void CheckAddSignals(const QList<CfgDBCaptureUnitSignal *> &signalList, QString &refusal);
    void OtherCaptureUnits(qint32 &mask);
    void SetOtherCaptureUnitsCommonClock(int mask);
    void GetOtherCaptureUnitsCommonClock(qint32 &mask);

public slots:
    void RemoveSignals();
    void EditOtherEquation();
    void ShowLongNames(bool on);
    void on_useOtherCaptureUnits_checkBox_clicked(bool checked);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qint32 OperationMask(const CfgDBEquationSignal *c);
    void ShowOtherCaptureUnits();
    void EmitMove();
    const CfgDBDataGroup *DataGroup() const;

    Ui::EquationWidget *ui = nullptr;
    CfgDB *project = nullptr;
    int unitIndex = 0;
    int dataGroupIndex = 0;
    CfgDBCaptureUnits *captureUnits = nullptr;
    CfgDBCaptureUnit *captureUnit = nullptr;
    CfgDBAndOrEquation *equation = nullptr;
    chDdEquationWidget *scriptHandler = nullptr;
};
