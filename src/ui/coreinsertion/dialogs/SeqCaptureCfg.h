#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class CheckBoxWidget;
class QComboBox;
class QStandardItemModel;
namespace Ui {
class SeqCaptureCfg;
}

// The sequential page of the capture-unit configuration dialog: 1 to 16 taps, each watching one
// source, optionally inverted, with one event constraint (consecutive or not).
class SeqCaptureCfg : public QWidget
{
    Q_OBJECT

public:
    explicit SeqCaptureCfg(QWidget *parent = nullptr);
    ~SeqCaptureCfg() override;

    void SetUnits(int nrTriggerUnits, int nrCaptureUnits, int ownIndex);
    void SetSources(const QStringList &names);
    void AddTapRow(const QString &name);
    void SetEquation(const QString &equation);
    QString Equation() const;
    bool IsConsecutive() const;
    // Per tap, its source's number with the own capture unit's place kept free.
    QList<int> TapSources() const;
    int InvertMask() const;

    int TapCount() const;
    QString TapName(int row) const;
    QComboBox *SourceBox(int row) const;
    CheckBoxWidget *InvertBox(int row) const;
    QComboBox *DepthBox() const;
    QComboBox *ConstraintBox() const;

signals:
    void ConfigurationChanged();

public slots:
    void on_sequencerDepth_comboBox_currentIndexChanged(int index);
    void SourceChanged(int index);
    void CheckedChanged(const QPoint &position);
    void on_fct_comboBox_currentIndexChanged(int index);

private:
    Ui::SeqCaptureCfg *ui;
    QStandardItemModel *m_model;
    QStringList m_sources;
    int m_nrTriggerUnits = 0;
    int m_nrCaptureUnits = 0;
    int m_ownIndex = 0;
};
