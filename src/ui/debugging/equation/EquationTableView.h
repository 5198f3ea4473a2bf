#pragma once

#include <QModelIndexList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVector>

class CfgDBEquationSignal;
class CfgDBProbe;
class EquationOperation;
class QCheckBox;
class QStandardItemModel;

// The table of the conditions of one AND or OR equation: per row an enable box, the signal's
// name and the operator and value editor. Rows point at the conditions of the equation record
// (not owned) and are named after their probes; the operations on the selection act on every row
// whose name is among the selected names.
class EquationTableView : public QTableView
{
    Q_OBJECT

public:
    explicit EquationTableView(QWidget *parent = nullptr);
    virtual ~EquationTableView();

    void InsertCondition(int row, CfgDBEquationSignal *c);
    void AppendCondition(CfgDBEquationSignal *c);
    void Clear();
    int RowCount() const;

    bool ContainsSignal(const CfgDBProbe *probe) const;
    QStringList SignalNames() const;
    bool CheckSignalNames(const QStringList &names, QStringList &invalid) const;
    int SelectSignals(const QStringList &names);
    QModelIndexList SelectedIndexes() const;
    QStringList SelectedSignalNames() const;
    void RemoveSelectedRows();
    void SetSelectedEnabled(bool on);
    int SelectedEnabledStates(QVector<bool> &states) const;
    // The operator and values, or the radices, for every handled row. All rows are checked
    // first: a refusal changes no row, and reason (when given) says why, naming the signal.
    int SetSelectedOperation(const QString &op, const QString &value1, const QString &value2,
                             QString *reason = nullptr);
    void SelectedOperations(QString &text) const;
    int SetSelectedRadix(const QString &radix1, const QString &radix2, QString *reason = nullptr);
    void SelectedRadix(QString &text) const;

    CfgDBEquationSignal *Condition(int row) const;
    CfgDBEquationSignal *ConditionByName(const QString &name) const;
    QCheckBox *EnableCheckBox(int row) const;
    EquationOperation *OperationWidget(int row) const;
    void SetRowEnabled(int row, bool on);

    // Never so narrow that the operations and their values go out of sight: the enable boxes, the
    // widest operation and room for the column title "Signal Name".
    QSize minimumSizeHint() const override;

signals:
    void RangeOperationSelected(bool &inUse);
    void SignalsChanged();

public slots:
    void EnableClicked(bool checked);
    void RangeOperationSelectedSlot(bool &inUse);

protected:
    // An operation that shows or hides its second value changes its width: its column follows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *MakeEnableCell(QCheckBox *&box);
    QString RowName(int row) const;
    // The rows whose name is among the selected names, in row order.
    QList<int> HandledRows() const;
    int ProbeWidth(int row) const;
    // Whether SetSelectedOperation may change every handled row: 0, or its refusal with why.
    int CheckSelectedOperation(const QString &op, const QString &value1, const QString &value2,
                               QString *reason) const;
    int CheckSelectedRadix(const QString &radix1, const QString &radix2, QString *reason) const;
    // The quoted entries of the handled rows, each made by entry(row), joined by ", ".
    template <typename Entry>
    QString JoinHandled(Entry entry) const;

    QStandardItemModel *tableModel = nullptr;
};
