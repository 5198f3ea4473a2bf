#pragma once

#include <QDialog>
#include <QList>

namespace Ui {
class RefClockSelection;
}

// The "Line Rate to Reference Clock Converter": the user picks a line rate that both ends of the
// probe link support, then one of the reference clocks that reach it on the user's FPGA. It
// writes nothing itself; the caller reads the chosen pair back when Accepted.
class RefClockSelection : public QDialog
{
    Q_OBJECT
public:
    explicit RefClockSelection(QWidget *parent = nullptr);
    ~RefClockSelection() override;

    // Selects the rate's item, appending it when the list lacks it.
    void SetLineRate(quint64 rate);
    // Refills the clocks for the current line rate and selects the given one when listed.
    void SetRefClock(quint64 refClk);
    bool Accepted() const { return m_accepted; }
    quint64 LineRate() const;
    quint64 RefClock() const;
    // The clock read when Apply was pressed (0 before).
    quint64 SelectedRefClk() const { return m_selectedRefClk; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_lineRate_comboBox_currentIndexChanged(const QString &text);
    void on_lineRate_comboBox_editTextChanged(const QString &text);
    void on_apply_pushButton_clicked();

private:
    void FillLineRates();
    void FillRefClocks();

    Ui::RefClockSelection *m_ui;
    QList<quint64> m_lineRatePresets;
    bool m_accepted = false;
    quint64 m_selectedRefClk = 0;
};
