#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class CfgDBEquationSignal;
class QComboBox;
class QLabel;
class ValueWidget;

// The editor of one condition's operator and values, in the "Operation" column of an equation
// table: the operators the condition may use, the first value and, for the two range operators,
// the range signs and the second value. Every edit is written at once into the condition.
class EquationOperation : public QWidget
{
    Q_OBJECT

public:
    explicit EquationOperation(QWidget *parent = nullptr);
    virtual ~EquationOperation();

    // Binds the editor to the condition (not owned) and shows its operator, values and radices;
    // a value wider than the signal is shown cut to its low bits, one that does not read in its
    // radix and an empty one as they are, and an operator the signal is not offered in an entry
    // of the list that cannot be chosen, each with a mark; the condition keeps them until the
    // user edits them.
    void SetCondition(CfgDBEquationSignal *c);
    CfgDBEquationSignal *Condition() const { return condition; }
    // Offers the operators whose bits are set (bit i: operator i).
    void SetOperationMask(quint32 mask);
    int OperatorAt(int position) const;
    bool IsRangeOperation() const;
    // SetOperationText's answer when the range rule put the operator back.
    static constexpr int RangeRefused = -2;
    // Selects the operator of exactly that text and writes it into the condition; -1 when the
    // box does not offer it, RangeRefused when it is a second range operation of its equation.
    int SetOperationText(const QString &text);
    QString OperationText() const;
    // Why the operator list shows an entry it does not offer (a stored operator the signal is
    // not offered); empty when it shows an operator of its choice.
    QString OperatorMark() const { return operatorMark; }
    // Whether the box offers the operator of exactly that text; range (when given) tells whether
    // it is one of the operators an equation may hold once only (IsRangeOperation).
    bool OffersOperation(const QString &text, bool *range) const;
    // The operators offered, as a script writes them (no leading blank).
    QStringList OfferedOperations() const;
    // which 0: first value, 1: second value. Refuses (-1, nothing stored) a text that is not a
    // value of the editor's radix within the signal's width.
    int SetValue(int which, const QString &text);
    // What SetValue answers for the text, changing nothing; on -1, reason (when given) says why.
    int CheckValue(int which, const QString &text, QString *reason) const;
    QString Value(int which) const;
    QString Radix(int which) const;
    int SetRadix(int which, const QString &radix);
    // What SetRadix answers, changing nothing; on failure, reason (when given) says why.
    int CheckRadix(int which, const QString &radix, QString *reason) const;
    ValueWidget *ValueEditor(int which) const;
    QComboBox *OperatorBox() const { return operatorBox; }

signals:
    void RangeOperationSelected(bool &inUse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void OperationChanged(int position);
    void Value1Changed(const QString &text);
    void Value1RadixChanged(const QString &radix);
    void Value2Changed(const QString &text);
    void Value2RadixChanged(const QString &radix);

private:
    void BuildUi();
    void HideSecondValue();
    void ShowInRange();
    void ShowOutOfRange();
    void ShowSecondValue(const QString &sign1, const QString &join, const QString &sign2);
    // The signs and second value the operator shows.
    void ShowOperator(int op);
    // A stored operator the list does not offer: shown by name in an entry that cannot be chosen,
    // with the mark, and kept.
    void ShowUnofferedOperator(int op);
    // The user's choice replaces it: the entry and the mark go.
    void ClearOperatorMark();
    // Marks a bound value that is wider than the signal (and shows it cut to its low bits), that
    // does not read in its radix or that is empty.
    void FitStoredValue(int which, int width);
    // The width a value of the editor is checked against: the bound signal's, else the editor's.
    int ValueWidth(const ValueWidget *editor) const;

    QComboBox *operatorBox = nullptr;
    QLabel *label1 = nullptr;
    ValueWidget *value1 = nullptr;
    QLabel *label2 = nullptr;
    QLabel *label3 = nullptr;
    ValueWidget *value2 = nullptr;
    CfgDBEquationSignal *condition = nullptr;
    QList<int> operatorMap;
    QString operatorMark;
};
