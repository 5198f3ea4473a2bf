#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ConfirmProbeRemapping;
}

// Asked before a new probe mapping is applied: applying deletes the wave database and wave
// configuration files of the changed data groups. Backup asks for a folder and hands it to the
// receiver of BackupWavesFiles, which copies the files and writes its result (0 success; -1 no
// such folder, -2 a source file unreadable, -3 a target file unwritable, else another failure).
class ConfirmProbeRemapping : public QDialog
{
    Q_OBJECT

public:
    explicit ConfirmProbeRemapping(QWidget *parent = nullptr);
    ~ConfirmProbeRemapping() override;

    int Applied() const { return m_applied; }
    // The text a failed backup reports.
    static QString BackupErrorText(qint32 result);

    // Where Backup asks for its folder; tests put their own chooser in place.
    using FolderChooser = QString (*)(QWidget *parent);
    static FolderChooser SetFolderChooser(FolderChooser chooser);

signals:
    void BackupWavesFiles(const QString &folder, qint32 *result);

private slots:
    void on_backup_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_apply_pushButton_clicked();

private:
    Ui::ConfirmProbeRemapping *ui;
    int m_applied = 0;
};
