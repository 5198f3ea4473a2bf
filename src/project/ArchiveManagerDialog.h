#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>

class CfgDB;
class CfgDBArchive;
class QLineEdit;
class QTreeWidgetItem;
namespace Ui {
class ArchiveManagerDialog;
}

// Lists the project's archives and lets the user archive the current configuration, rename,
// delete and restore archives (full mode, 0). In choice mode (1) it lists given archives that
// match the core found in the FPGA, and only restoring and closing are possible.
class ArchiveManagerDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode { FullMode = 0, ChoiceMode = 1 };
    enum Column { NrColumn, DateColumn, InsertedColumn, CurrentColumn, UuidColumn, NameColumn };

    ArchiveManagerDialog(CfgDB *project, QWidget *parent = nullptr);
    ~ArchiveManagerDialog() override;

    // Call once before exec.
    void SetMode(int mode, const QList<CfgDBArchive *> *choices);
    // The archive as the restore message names it: its name in quotes (when it has one), the date
    // and time of its row and its core's Uuid ("\"Base\", dated 2023.01.09 - 14:03:05 with IP uuid
    // 5d0f...").
    static QString ArchiveText(const CfgDBArchive *archive);
    CfgDBArchive *RestoredArchive() const { return m_restored; }

signals:
    void UpdateCfg();
    void Log(const QString &text, quint32 type, bool msgBox = false);

public slots:
    int exec() override;
    void on_archiveCurrent_pushButton_clicked();
    void on_deleteArchive_ushButton_clicked();
    void on_restoreArchive_pushButton_clicked();
    void on_close_pushButton_clicked();
    void ItemDoubleClicked(QTreeWidgetItem *item, int column);
    void HandleF2();
    void ShowContextMenu(const QPoint &position);
    void LineEditingFinished();
    void LineEditingCancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void AddRow(const CfgDBArchive *archive);
    // Column widths and the list's least width (see the definition).
    void FitColumns();
    void Renumber();
    void StartEditing(QTreeWidgetItem *item);
    void StopEditing();
    static QString DateTimeText(const CfgDBArchive *archive);

    Ui::ArchiveManagerDialog *ui;
    CfgDB *m_project;
    int m_mode = FullMode;
    QList<CfgDBArchive *> m_choices;
    QTreeWidgetItem *m_editingItem = nullptr;
    QLineEdit *m_editor = nullptr;
    CfgDBArchive *m_restored = nullptr;
};
