/*
 * Asks a modal question for a sample number, with a slot that filters each edit and keeps the last
 * valid number in m_sample. Ask sets the maximum and the current sample before exec, because exec
 * is where both are written into the form. The OK button only raises a flag, which Ask reads after
 * the dialog has closed.
 */
#include "viewer/panel/dialogs/GoToSampleDialog.h"

#include "ui_GoToSampleDialog.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

GoToSampleDialog::GoToSampleDialog(QWidget *parent) : QDialog(parent), m_form(new Ui::GoToSampleDialog)
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

GoToSampleDialog::~GoToSampleDialog()
{
    delete m_form;
}

void GoToSampleDialog::SetSample(const quint64 *sample)
{
    m_sample = *sample;
}

void GoToSampleDialog::SetMaximum(const quint64 *maximum)
{
    m_maximum = *maximum;
}

quint64 GoToSampleDialog::GetSample() const
{
    bool ok = false;
    const quint64 v = m_form->sampleNumber_lineEdit->text().toULongLong(&ok);
    return ok ? v : 0;
}

int GoToSampleDialog::exec()
{
    if (m_sample != Unset) {
        const QSignalBlocker block(m_form->sampleNumber_lineEdit);
        m_form->sampleNumber_lineEdit->setText(QString::number(m_sample));
    }
    if (m_maximum != Unset) {
        m_form->maximumValue_label->setText(QString::number(m_maximum));
        // Digits only; the range itself is checked on every change (a validator of 64-bit
        // numbers does not exist in Qt).
        m_form->sampleNumber_lineEdit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), this));
    }
    return QDialog::exec();
}

void GoToSampleDialog::on_sampleNumber_lineEdit_textChanged(const QString &text)
{
    bool ok = false;
    const quint64 v = text.toULongLong(&ok);
    if (ok && v <= m_maximum) {
        m_sample = v;
        return;
    }
    // With a maximum of 999, typing another 0 after 100 gives 1000, which is undone to 100 with
    // the cursor moved back from 4 to 3. Emptied text is no number either and brings the old
    // sample back.
    QLineEdit *edit = m_form->sampleNumber_lineEdit;
    const int cursor = edit->cursorPosition();
    const QSignalBlocker block(edit);
    edit->setText(m_sample != Unset ? QString::number(m_sample) : QString());
    edit->setCursorPosition(qMin(cursor, edit->text().size()));
}

void GoToSampleDialog::on_ok_pushButton_clicked()
{
    // Both buttons end in close(), so this flag is what tells OK from Cancel.
    m_accepted = true;
    close();
}

void GoToSampleDialog::on_cancel_pushButton_clicked()
{
    close();
}

bool GoToSampleDialog::Ask(quint64 current, quint64 maximum, quint64 *sample)
{
    GoToSampleDialog dialog(nullptr);
    dialog.SetMaximum(&maximum);
    dialog.SetSample(&current);
    dialog.exec();
    if (!dialog.IsAccepted())
        return false;
    *sample = dialog.GetSample();
    return true;
}
