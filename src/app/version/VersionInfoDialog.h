#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class VersionInfoDialog;
}

// The software-updates dialog: this build's version, the newest one the version file names, the
// status, the download link and the reminder interval. Closing it restarts the reminder period.
class VersionInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VersionInfoDialog(QWidget *parent = nullptr);
    ~VersionInfoDialog() override;

    void SetUpToDate(bool upToDate) { m_upToDate = upToDate; }
    void SetCurrentVersion(const QString &version) { m_currentVersion = version; }
    void SetCurrentBuild(const QString &build) { m_currentBuild = build; }
    void SetNewVersion(const QString &version) { m_newVersion = version; }
    void SetNewBuild(const QString &build) { m_newBuild = build; }

public slots:
    int exec() override;
    void on_close_pushButton_clicked();
    void on_reminder_comboBox_currentIndexChanged(int index);
    void openDownload_label_linkClicked();

private:
    Ui::VersionInfoDialog *ui;
    bool m_upToDate = false;
    QString m_currentVersion;
    QString m_currentBuild;
    QString m_newVersion;
    QString m_newBuild;
};
