#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DrcErrorsDialog;
}

// The design rules check's report with its error sections in red, answered with Ignore (go on
// with the insertion) or Abort. Closing the window aborts.
class DrcErrorsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DrcErrorsDialog(QWidget *parent = nullptr);
    ~DrcErrorsDialog() override;

    // A line that holds "#" and, after its first "#", "Error" starts a red section, which ends
    // with the next line that mentions "Related violations".
    void SetReport(const QString &report);
    bool IgnoreErrors() const { return m_ignore; }
    QString ReportHtml() const;

private slots:
    void on_ignore_pushButton_clicked();
    void on_abort_pushButton_clicked();

private:
    Ui::DrcErrorsDialog *ui;
    bool m_ignore = false;
};
