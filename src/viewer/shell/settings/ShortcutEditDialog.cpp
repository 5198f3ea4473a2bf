/*
 * Lets the user edit one action's key sequences as a list of portable key texts. SetKeys fills the
 * list before exec, the capture field adds rows through NewShortcut, and the caller reads Keys
 * back once Applied is true.
 */
#include "viewer/shell/settings/ShortcutEditDialog.h"

#include "ui_ShortcutEditDialog.h"

ShortcutEditDialog::ShortcutEditDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ShortcutEditDialog)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->newShortcut_lineEdit->setFocus();
    connect(ui->newShortcut_lineEdit, &ShortcutLineEdit::NewShortcut, this,
            &ShortcutEditDialog::NewShortcut);
}

ShortcutEditDialog::~ShortcutEditDialog() = default;

void ShortcutEditDialog::SetKeys(const QList<QKeySequence *> &keys)
{
    for (const QKeySequence *key : keys)
        ui->currentShortcuts_listWidget->addItem(key->toString(QKeySequence::PortableText));
}

QStringList ShortcutEditDialog::KeyTexts() const
{
    QStringList texts;
    for (int i = 0; i < ui->currentShortcuts_listWidget->count(); ++i)
        texts << ui->currentShortcuts_listWidget->item(i)->text();
    return texts;
}

QList<QKeySequence *> ShortcutEditDialog::Keys() const
{
    // The listed texts are portable key texts; read them back as such.
    QList<QKeySequence *> keys;
    for (const QString &text : KeyTexts())
        keys << new QKeySequence(text, QKeySequence::PortableText);
    return keys;
}

void ShortcutEditDialog::NewShortcut(const QKeySequence &sequence)
{
    // Rows are compared as portable text, the form SetKeys lists too, so pressing Ctrl+S while
    // "Ctrl+S" is listed adds nothing.
    const QString text = sequence.toString(QKeySequence::PortableText);
    if (!KeyTexts().contains(text))
        ui->currentShortcuts_listWidget->addItem(text);
}

void ShortcutEditDialog::on_removepushButton_clicked()
{
    // Deleting a QListWidgetItem also takes it out of its list widget; selectedItems returns a
    // separate list, so the loop is not disturbed.
    qDeleteAll(ui->currentShortcuts_listWidget->selectedItems());
}

void ShortcutEditDialog::on_cancel_pushButton_clicked()
{
    close();
}

void ShortcutEditDialog::on_apply_pushButton_clicked()
{
    // close() ends exec with Rejected for both buttons, so this flag alone tells Apply from
    // Cancel.
    applied = true;
    close();
}
