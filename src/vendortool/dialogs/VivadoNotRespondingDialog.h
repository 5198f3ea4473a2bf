#pragma once

#include <QDialog>

class VivadoResumingLinkDialog;
namespace Ui {
class VivadoNotRespondingDialog;
}

// Shown while the link to Vivado is resuming (the keep-alive fails): the user aborts the link or
// tries to resume, and the dialog closes by itself when the link comes back up. Keys do nothing and
// the title bar has no close button, so it is left only through its buttons or the link.
class VivadoNotRespondingDialog : public QDialog
{
    Q_OBJECT

public:
    // Window, WindowTitleHint and CustomizeWindowHint: a title bar without buttons.
    static constexpr Qt::WindowFlags LinkDialogFlags =
        Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;

    explicit VivadoNotRespondingDialog(QWidget *parent = nullptr);
    ~VivadoNotRespondingDialog() override;

    bool IsLinkAborted() const { return m_linkAborted; }
    // The resuming wait while it runs; null otherwise.
    VivadoResumingLinkDialog *ResumingDialog() const { return m_resuming; }

public slots:
    void VivadoConnected(bool connected);
    void on_tryToResume_pushButton_clicked();
    void on_linkAborted_pushButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::VivadoNotRespondingDialog *ui;
    VivadoResumingLinkDialog *m_resuming = nullptr;
    bool m_linkAborted = false;
};
