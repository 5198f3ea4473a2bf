#pragma once

#include <QDialog>

class QMovie;
namespace Ui {
class VivadoResumingLinkDialog;
}

// The animated wait of "Try to Resume": it only waits (the keep-alive goes on retrying in the
// background) until the link comes back or the user aborts. Keys do nothing; the title bar has no
// close button.
class VivadoResumingLinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VivadoResumingLinkDialog(QWidget *parent = nullptr);
    ~VivadoResumingLinkDialog() override;

    bool IsAborted() const { return m_aborted; }
    QMovie *Movie() const { return m_movie; }

public slots:
    void on_abort_pushButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::VivadoResumingLinkDialog *ui;
    QMovie *m_movie = nullptr;
    bool m_aborted = false;
};
