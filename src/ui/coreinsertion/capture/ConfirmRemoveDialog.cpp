/*
 * Shows a modal question whose answer is kept in m_answer, which the two button slots set before
 * closing and exec returns in place of the QDialog result.
 */
#include "ui/coreinsertion/capture/ConfirmRemoveDialog.h"

#include "ui_ConfirmRemoveDialog.h"

#include <QIcon>

ConfirmRemoveDialog::ConfirmRemoveDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ConfirmRemoveDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->icon_label->setPixmap(
        QIcon::fromTheme(QStringLiteral("dialog-question")).pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off));
    ui->icon_label->setGeometry(0, 0, 32, 32);
}

ConfirmRemoveDialog::~ConfirmRemoveDialog()
{
    delete ui;
}

void ConfirmRemoveDialog::SetText(const QString &text)
{
    ui->text_label->setText(text);
}

QString ConfirmRemoveDialog::Text() const
{
    return ui->text_label->text();
}

bool ConfirmRemoveDialog::DontAskAgain() const
{
    return ui->autoConfirm_checkBox->isChecked();
}

// The answer is reset first, so closing the dialog with Escape counts as No even when an earlier
// run ended with Yes.
int ConfirmRemoveDialog::exec()
{
    m_answer = 1;
    QDialog::exec();
    return m_answer;
}

void ConfirmRemoveDialog::on_yes_pushButton_clicked()
{
    m_answer = 0;
    close();
}

void ConfirmRemoveDialog::on_no_pushButton_clicked()
{
    m_answer = 1;
    close();
}
