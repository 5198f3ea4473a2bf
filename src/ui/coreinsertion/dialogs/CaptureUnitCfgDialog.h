#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class CombCaptureCfg;
class SeqCaptureCfg;
namespace Ui {
class CaptureUnitCfgDialog;
}

// How one capture unit combines its trigger sources, combinatorially (chosen sources joined by
// AND or OR) or sequentially (a sequencer of taps). The caller sets the units and both equations
// and reads the equations, the chosen way and the masks back; the dialog touches no project record.
class CaptureUnitCfgDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CaptureUnitCfgDialog(QWidget *parent = nullptr);
    ~CaptureUnitCfgDialog() override;

    // Call once: every call adds the sources to the combinatorial table.
    void SetUnits(int nrTriggerUnits, int nrCaptureUnits, int ownIndex);
    void SetSequentialAllowed(bool allowed);
    void SetConfiguration(const QString &combinatorialEquation, const QString &sequentialEquation, bool sequential);
    void GetConfiguration(QString *combinatorialEquation, QString *sequentialEquation, bool *sequential) const;
    bool IsAnd() const;
    int EnableMask() const;
    int InvertMask() const;
    QList<int> TapSources() const;
    bool IsConsecutive() const;
    int Result() const { return m_result; }

    CombCaptureCfg *Combinatorial() const;
    SeqCaptureCfg *Sequential() const;

public slots:
    void on_done_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_combinatorial_radioButton_clicked();
    void on_sequential_radioButton_clicked();
    void ConfigurationChanged();

private:
    Ui::CaptureUnitCfgDialog *ui;
    int m_result = 1;
};
