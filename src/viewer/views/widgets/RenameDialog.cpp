/*
 * Wraps a generated form: setters fill the label, the text field and the extra button before exec
 * places and runs the dialog, and Text and ActionClicked are read afterwards.
 */
#include "viewer/views/widgets/RenameDialog.h"

#include <QApplication>

#include "ui_RenameDialog.h"

RenameDialog::RenameDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::RenameDialog)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->action_pushButton->hide();
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::SetLabelText(const QString &text)
{
    m_ui->label->setText(text);
}

QString RenameDialog::LabelText() const
{
    return m_ui->label->text();
}

void RenameDialog::SetText(const QString &text)
{
    m_ui->lineEdit->setText(text);
}

QString RenameDialog::Text() const
{
    return m_ui->lineEdit->text();
}

void RenameDialog::SetActionText(const QString &text)
{
    m_ui->action_pushButton->setText(text);
}

QString RenameDialog::ActionText() const
{
    return m_ui->action_pushButton->text();
}

void RenameDialog::SetActionVisible(bool visible)
{
    m_ui->action_pushButton->setVisible(visible);
}

bool RenameDialog::IsActionVisible() const
{
    // isHidden looks at the button's own state, so the answer holds even before the dialog is
    // shown, when isVisible would be false.
    return !m_ui->action_pushButton->isHidden();
}

int RenameDialog::exec()
{
    const QSize hint = sizeHint();
    resize(static_cast<int>(1.5 * hint.width()), hint.height());
    // Without a top-level widget named MainWindow the dialog is not moved here.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("MainWindow"))
            move(top->x() + (top->width() - width()) / 2, top->y() + (top->height() - height()) / 2);
    }
    return QDialog::exec();
}

void RenameDialog::on_action_pushButton_clicked()
{
    // The dialog ends as rejected, just as on cancel, so this flag is what tells the two apart.
    m_actionClicked = true;
    reject();
}
