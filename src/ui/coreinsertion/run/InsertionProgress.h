#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class CfgDB;
class InsertionProgressDrcCheck;
class InsertionProgressImpl;
class InsertionProgressItem;
class QListWidget;
class VivadoIntf;
namespace Ui {
class InsertionProgress;
}

// The steps of an insertion run as a list of rows, laid out for the project's flow. Each rebuild
// publishes the row of every kind of step (InsertionStepIds.h); the steps, on the insertion
// thread, report into their row through the three slots, whose values travel by copy.
class InsertionProgress : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 NoValue = -1;

    explicit InsertionProgress(QWidget *parent = nullptr);
    ~InsertionProgress() override;

    // Keeps the project, rebuilds the rows for its flow, binds the option rows and resets.
    void SetConfiguration(CfgDB *project);
    // Rebuilds for the allow-DRC option now stored in the project (the argument is not read).
    void AllowDrcCheck(bool allow);
    // The option rows re-read their records.
    void Refresh();
    // Every row back to an empty bar and status "-", none current; stored status messages are
    // forgotten.
    void Reset();
    void SetVivadoIntf(VivadoIntf *vivado);
    void SetDesignRulesCheck(bool on);
    bool DesignRulesCheck() const;
    InsertionProgressImpl *ImplementationItem() const { return m_implItem; }
    InsertionProgressDrcCheck *DrcCheckItem() const { return m_drcItem; }
    // The title of the row that received the last report; "Idle" when none did.
    QString Status() const;
    // Whether a row received a report since the last reset.
    bool HasCurrentStep() const;
    void SetStepError(const QString &text, int row);

    int RowCount() const { return m_rows.size(); }
    InsertionProgressItem *Row(int row) const;
    QListWidget *ListWidget() const;

signals:
    void Log(const QString &text, uint type, bool msgBox = false);

public slots:
    void ProgressUpdate(uint row, int kind, qint64 value, qint64 maximum);
    void ProgressUpdate(uint row, int kind, qint64 value);
    void ProgressUpdate(uint row, int kind);
    void StatusUpdate(uint row, const QString &text);
    void SetStatusMessage(uint row, const QString &message);

private:
    void Rebuild();
    void AddRow(InsertionProgressItem *item, const QString &title);
    // The row for a report, made current; null when the list has no such row.
    InsertionProgressItem *ReportRow(uint row);

    Ui::InsertionProgress *ui;
    CfgDB *m_project = nullptr;   // not owned
    VivadoIntf *m_vivado = nullptr; // not owned
    QList<InsertionProgressItem *> m_rows;
    InsertionProgressImpl *m_implItem = nullptr;
    InsertionProgressDrcCheck *m_drcItem = nullptr;
    QHash<int, QString> m_statusMessages;
};
