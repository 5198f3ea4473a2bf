/*
 * Fills two check boxes from the saved settings and turns the buttons into a result of 0 or 1. The
 * result travels in m_result and not in the dialog's own return code, because both button slots
 * end in close(). exec() goes by the check box as the constructor set it, so a stored answer takes
 * effect in the next dialog that is created.
 */
#include "project/SaveChangesDialog.h"

#include "ui_SaveChangesDialog.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/ImageResources.h"
#include "foundation/messages/VelMsgBox.h"

#include <QIcon>

namespace {

const char *const kConfirmKey = "OnClose/Confirm";
const char *const kSaveKey = "OnClose/SaveProject";

} // namespace

SaveChangesDialog::SaveChangesDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::SaveChangesDialog)
{
    ImageResources::Load();
    ui->setupUi(this);
    // Our own picture where the desktop theme has no such icon.
    const QIcon icon = QIcon::fromTheme(QStringLiteral("dialog-information"),
                                        QIcon(QStringLiteral(":/images/SaveChanges.png")));
    ui->icon_label->setGeometry(0, 0, 32, 32);
    ui->icon_label->setPixmap(icon.pixmap(32, 32));
    ui->ok_pushButton->setFocus();
    m_result = 1;
    AppPersistentSettings settings;
    // The key stores whether to ask and the box whether not to, hence the inversion: a stored
    // false ticks the box.
    if (settings.contains(QLatin1String(kConfirmKey)))
        ui->dontAskAgain_checkBox->setChecked(!settings.value(QLatin1String(kConfirmKey)).toBool());
    // Never stored means never chosen: the project is saved, so that OK as first shown keeps the
    // edits (the same first default as the options dialog's).
    ui->saveProjectFile_checkBox->setChecked(
        !settings.contains(QLatin1String(kSaveKey)) || settings.value(QLatin1String(kSaveKey)).toBool());
}

SaveChangesDialog::~SaveChangesDialog()
{
    delete ui;
}

bool SaveChangesDialog::SaveProject() const
{
    return ui->saveProjectFile_checkBox->isChecked();
}

int SaveChangesDialog::exec()
{
    if (!ui->dontAskAgain_checkBox->isChecked() && VelMsgBox::ShowDialogs()) {
        // Closing the window without a button leaves this 1, so the project stays open.
        m_result = 1;
        QDialog::exec();
        return m_result;
    }
    m_result = 0;
    return 0;
}

void SaveChangesDialog::on_ok_pushButton_clicked()
{
    {
        // OK alone stores the answers; Cancel leaves the settings as they were.
        AppPersistentSettings settings;
        settings.setValue(QLatin1String(kConfirmKey), !ui->dontAskAgain_checkBox->isChecked());
        settings.setValue(QLatin1String(kSaveKey), ui->saveProjectFile_checkBox->isChecked());
    }
    m_result = 0;
    close();
}

void SaveChangesDialog::on_cancel_pushButton_clicked()
{
    m_result = 1;
    close();
}
