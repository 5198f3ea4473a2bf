#pragma once

#include <QDialog>

namespace Ui {
class GoToSampleDialog;
}

// Asks for a sample number between 0 and the last sample; text that is no number or lies above
// the maximum is undone at once.
class GoToSampleDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr quint64 Unset = ~quint64(0);

    explicit GoToSampleDialog(QWidget *parent = nullptr);
    ~GoToSampleDialog() override;

    void SetSample(const quint64 *sample);
    void SetMaximum(const quint64 *maximum);
    bool IsAccepted() const { return m_accepted; }
    quint64 GetSample() const;
    int exec() override;

    // The panel's request on the GUI thread: true with the chosen sample when accepted.
    static bool Ask(quint64 current, quint64 maximum, quint64 *sample);

private slots:
    void on_sampleNumber_lineEdit_textChanged(const QString &text);
    void on_ok_pushButton_clicked();
    void on_cancel_pushButton_clicked();

private:
    Ui::GoToSampleDialog *m_form;
    quint64 m_sample = Unset;
    quint64 m_maximum = Unset;
    bool m_accepted = false;
};
