#pragma once

#include <QDialog>

class CfgDB;
namespace Ui {
class OptionsDialog;
}

// The application-wide preferences (Vivado link time-out, removal confirmations, what closing
// does, digit grouping) and two settings of the open project (DRC check in the insertion run,
// HDMI output power). Everything is read when the dialog is built and stored on OK, which also
// announces the three settings that running parts apply at once.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // The time-out shown while none is stored.
    static constexpr int DefaultVivadoTimeoutMs = 900000;

    OptionsDialog(CfgDB *project, QWidget *parent = nullptr);
    ~OptionsDialog() override;

    // "Confirm close" as the dialog shows it: whether closing the application asks first
    // (ticked while never stored).
    static bool ConfirmCloseSetting();

signals:
    void HdmiOutputPower(qint32 *result, bool enable);
    void VivadoLinkTimeoutChanged(int ms);
    void AllowDrcCheck(bool allow);

public slots:
    void on_restoreDefaults_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_ok_pushButton_clicked();

private:
    void Load();
    void Store();

    Ui::OptionsDialog *ui;
    CfgDB *m_project;
};
