#pragma once

#include <QDialog>

namespace Ui {
class FirmwareUpdateDialog;
}

// Shows the probe's and the package's firmware versions and the progress of the update. Leaving
// without an update asks first; during the update the dialog cannot be closed, and after a failed
// one it closes without asking, its result the flash status.
class FirmwareUpdateDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr qint32 UserAborted = qint32(0x80020B07u);

    explicit FirmwareUpdateDialog(QWidget *parent = nullptr);
    ~FirmwareUpdateDialog() override;

    void SetVersions(const QString &type, const QString &current, const QString &update, const QString &note);
    void SetImageName(const QString &name);
    qint32 Result() const { return m_result; }

signals:
    void UpdateFirmware(qint32 &status);

public slots:
    void on_update_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void Status(QString text, uint percent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::FirmwareUpdateDialog *m_ui;
    bool m_updating = false;
    // The update ran (successfully or not): closing needs no question.
    bool m_finished = false;
    qint32 m_result = 0;
};
