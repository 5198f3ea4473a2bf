/*
 * Keeps one table of time-outs and derives from it the combo box, the displayed text and the
 * conversions both ways. The constructor builds the table before filling the box, and box row i is
 * table entry i. The caller sets the current value first, then reads the selection and IsRetry
 * after the dialog closes.
 */
#include "vendortool/dialogs/VivadoTimeoutDialog.h"

#include "ui_VivadoTimeoutDialog.h"

#include <QSignalBlocker>

VivadoTimeoutDialog::VivadoTimeoutDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::VivadoTimeoutDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    BuildChoices();
    FillChoices();
}

VivadoTimeoutDialog::~VivadoTimeoutDialog()
{
    delete ui;
}

void VivadoTimeoutDialog::BuildChoices()
{
    // The value 0 stands for no timeout; the other values are milliseconds, such as 300000 for 5
    // minutes.
    m_choices = {{30000, tr("30 seconds")}, {60000, tr("1 minute")},  {300000, tr("5 minutes")},
                 {900000, tr("15 minutes")}, {3600000, tr("1 hour")}, {0, tr("No timeout")}};
}

void VivadoTimeoutDialog::FillChoices()
{
    ui->timeout_comboBox->clear();
    for (const Choice &choice : m_choices)
        ui->timeout_comboBox->addItem(choice.text);
}

void VivadoTimeoutDialog::SetTimeout(int ms)
{
    QString text = ui->timeoutValue_label->text();
    // The label holds rich text, so the placeholder's angle brackets are matched in their escaped
    // form.
    text.replace(QLatin1String("&lt;timeout&gt;"), TimeoutText(ms));
    ui->timeoutValue_label->setText(text);
    {
        // Signals are held back while the row is set, and the warning is updated once below. For
        // 60000 row 1 is chosen; a value not in the table, such as 45000, leaves the selection as
        // it was.
        const QSignalBlocker block(ui->timeout_comboBox);
        for (int i = 0; i < m_choices.size(); ++i) {
            if (m_choices.at(i).ms == ms) {
                ui->timeout_comboBox->setCurrentIndex(i);
                break;
            }
        }
    }
    UpdateWarning();
}

void VivadoTimeoutDialog::UpdateWarning()
{
    // Compared by translated text, so this string must stay the same as the one in BuildChoices.
    ui->warning_label->setVisible(ui->timeout_comboBox->currentText() == tr("No timeout"));
}

QString VivadoTimeoutDialog::TimeoutText(int ms) const
{
    for (const Choice &choice : m_choices)
        if (choice.ms == ms)
            return choice.text;
    return QString();
}

qint32 VivadoTimeoutDialog::TimeoutFromText(const QString &text) const
{
    for (const Choice &choice : m_choices)
        if (choice.text == text)
            return choice.ms;
    return 0;
}

QString VivadoTimeoutDialog::SelectedTimeoutText() const
{
    return ui->timeout_comboBox->currentText();
}

qint32 VivadoTimeoutDialog::SelectedTimeout() const
{
    return TimeoutFromText(SelectedTimeoutText());
}

QStringList VivadoTimeoutDialog::TimeoutTexts() const
{
    QStringList texts;
    for (const Choice &choice : m_choices)
        texts << choice.text;
    return texts;
}

void VivadoTimeoutDialog::on_timeout_comboBox_currentIndexChanged(const QString &)
{
    UpdateWarning();
}

void VivadoTimeoutDialog::on_retry_pushButton_clicked()
{
    m_retry = true;
    close();
}

void VivadoTimeoutDialog::on_abort_pushButton_clicked()
{
    // The retry flag stays false, so Abort and closing the window look the same to the caller.
    close();
}
