#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class CfgDB;
class RemapTabWidget;
namespace Ui {
class DataProbesRemapping;
}

// Renames and regroups the captured probe bits of the project's data groups: one tab per capture
// unit, one table per data group. Nothing reaches the project before Done, which asks for
// confirmation, has the wave files of every changed data group deleted and then writes every
// table back. A deletion that fails leaves the project unchanged and the dialog open.
//
// The script commands (make_bus, split_bus, rename, restore) use the dialog without showing it:
// one operation on the current data group, then ApplyRemapping.
class DataProbesRemapping : public QDialog
{
    Q_OBJECT

public:
    // Result codes of the script operations besides those of the tables.
    static constexpr int DeletionFailed = 0x80010706;

    explicit DataProbesRemapping(CfgDB *project, QWidget *parent = nullptr);
    ~DataProbesRemapping() override;

    void SetCurrentCaptureUnit(int index);
    void SetCurrentDataGroup(int index);

    int MakeBus(int offset, int width, const QString *name, QString *nameOut);
    int SplitBus(int offset, QString *nameOut);
    int Rename(int offset, const QString *newName);
    int Restore(int offset, QString *nameOut);
    void ApplyRemapping();

    // The (capture unit, data group) pairs changed so far, in the order of their first change.
    QList<QPair<int, int>> RemappedPairs() const { return m_remapped; }
    RemapTabWidget *Tabs() const;

signals:
    void BackupWavesFiles(const QString &folder, qint32 *result);
    void DeleteWaveFilesReq(qint32 *result);
    void DeleteWaveFilesReq(int captureUnit, int dataGroup, qint32 *result);
    void Log(const QString &text, quint32 type, bool msgBox = false);

public slots:
    void on_makeBus_pushButton_clicked();
    void on_splitBus_pushButton_clicked();
    void on_rename_pushButton_clicked();
    void on_restore_pushButton_clicked();
    void on_export_pushButton_clicked();
    void on_import_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_done_pushButton_clicked();
    void ProbesRemapped(int captureUnit, int dataGroup);
    // 0 after Done with Apply, else 1.
    int exec() override;
    void CurrentTabChanged(int index);
    void ValidActionsChanged();
    void UserFeedback(const QString &text);

private:
    void UpdateActionButtons();
    // Asks for the deletion after a successful script operation.
    int DeleteAfter(int result);

    Ui::DataProbesRemapping *ui;
    CfgDB *m_project; // not owned
    int m_result = 1;
    QList<QPair<int, int>> m_remapped;
};
