/*
 * Lets the user back up files before a decision, which the caller reads from Applied() once the
 * dialog has closed. Backup gets a folder from the replaceable g_chooser, emits a request and
 * reads the status its receiver left; the dialog stays open afterwards. Cancel and Apply both just
 * close, and only Apply sets the flag.
 */
#include "ui/coreinsertion/remap/ConfirmProbeRemapping.h"

#include "ui_ConfirmProbeRemapping.h"

#include "foundation/app/ImageResources.h"
#include "foundation/messages/VelMsgBox.h"

#include <QFileDialog>

namespace {

QString AskFolder(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, QObject::tr("Select Backup Folder"), QString(),
                                             QFileDialog::ShowDirsOnly);
}

ConfirmProbeRemapping::FolderChooser g_chooser = &AskFolder;

} // namespace

ConfirmProbeRemapping::ConfirmProbeRemapping(QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfirmProbeRemapping)
{
    ImageResources::Load();
    ui->setupUi(this);
}

ConfirmProbeRemapping::~ConfirmProbeRemapping()
{
    delete ui;
}

ConfirmProbeRemapping::FolderChooser ConfirmProbeRemapping::SetFolderChooser(FolderChooser chooser)
{
    const FolderChooser before = g_chooser;
    // Null restores the standard dialog, so g_chooser can be called without a check.
    g_chooser = chooser ? chooser : &AskFolder;
    return before;
}

QString ConfirmProbeRemapping::BackupErrorText(qint32 result)
{
    switch (result) {
    case -1:
        return tr("Destination folder does not exist.");
    case -2:
        return tr("Failed to read the source file.");
    case -3:
        return tr("Failed to write the target file.");
    default:
        return tr("Failed to backup wave files.");
    }
}

void ConfirmProbeRemapping::on_backup_pushButton_clicked()
{
    const QString folder = g_chooser(this);
    if (folder.isEmpty())
        return;
    // The receiver writes into this local through the pointer, so the signal needs a direct
    // connection: the value is read as soon as emit returns.
    qint32 result = 0;
    emit BackupWavesFiles(folder, &result);
    // Reported whether boxes are shown or not: with boxes off the text still reaches the log,
    // so an unattended run never takes a failed backup for a good one.
    if (result != 0)
        VelMsgBox::critical(this, tr("Error"), BackupErrorText(result), QMessageBox::Ok);
}

void ConfirmProbeRemapping::on_cancel_pushButton_clicked()
{
    close();
}

void ConfirmProbeRemapping::on_apply_pushButton_clicked()
{
    m_applied = 1;
    close();
}
