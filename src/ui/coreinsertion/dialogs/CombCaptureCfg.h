#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class CheckBoxWidget;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStandardItemModel;
class QTableView;

// The combinatorial page of the capture-unit configuration dialog: which sources take part, each
// optionally inverted, joined by AND or OR.
class CombCaptureCfg : public QWidget
{
    Q_OBJECT

public:
    explicit CombCaptureCfg(QWidget *parent = nullptr);
    ~CombCaptureCfg() override;

    void SetUnits(int nrTriggerUnits, int nrCaptureUnits, int ownIndex);
    void SetSources(const QStringList &names);
    void AddRow(const QString &name);
    void SetEquation(const QString &equation);
    QString Equation() const;
    bool IsAnd() const;
    // Bit of a row: its source number, the own capture unit's place kept free (as TapSources).
    int EnableMask() const;
    int InvertMask() const;

    QTableView *Table() const { return m_tableView; }
    CheckBoxWidget *EnableBox(int row) const;
    CheckBoxWidget *InvertBox(int row) const;

signals:
    void ConfigurationChanged();

public slots:
    void CheckedChanged(const QPoint &position);
    void on_fct_comboBox_currentIndexChanged(int index);

private:
    QString RowName(int row) const;
    int Mask(int column) const;

    QGridLayout *m_grid;
    QTableView *m_tableView;
    QHBoxLayout *m_functionLayout;
    QLabel *m_label;
    QComboBox *m_function;
    QStandardItemModel *m_model;
    int m_nrTriggerUnits = 0;
    int m_nrCaptureUnits = 0;
    int m_ownIndex = 0;
};
