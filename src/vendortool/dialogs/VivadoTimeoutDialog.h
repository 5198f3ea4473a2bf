#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

namespace Ui {
class VivadoTimeoutDialog;
}

// Asked when a command sent to Vivado got no reply in time: shows the current default time-out,
// lets the user pick another and Retry, or Abort. Its table of choices is also the vocabulary of
// the time-out setting, so it converts between choice texts and milliseconds without being shown.
class VivadoTimeoutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VivadoTimeoutDialog(QWidget *parent = nullptr);
    ~VivadoTimeoutDialog() override;

    void SetTimeout(int ms);
    void UpdateWarning();
    // The text of the first choice of that value; empty when none has it.
    QString TimeoutText(int ms) const;
    // The value of the first choice of that text; 0 ("No timeout") when none has it.
    qint32 TimeoutFromText(const QString &text) const;
    QString SelectedTimeoutText() const;
    qint32 SelectedTimeout() const;
    QStringList TimeoutTexts() const;
    bool IsRetry() const { return m_retry; }

public slots:
    void on_timeout_comboBox_currentIndexChanged(const QString &text);
    void on_retry_pushButton_clicked();
    void on_abort_pushButton_clicked();

private:
    struct Choice
    {
        qint32 ms;
        QString text;
    };

    void BuildChoices();
    void FillChoices();

    Ui::VivadoTimeoutDialog *ui;
    QList<Choice> m_choices;
    bool m_retry = false;
};
