#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

// The progress of a running wave export, with its abort button; it appears only when the export
// runs longer than ShowDelayMs.
class SdfExportProgressDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ShowDelayMs = 100;

    explicit SdfExportProgressDialog(QWidget *parent = nullptr);

    QProgressBar *ProgressBar() const { return m_progressBar; }

signals:
    void Abort();

public slots:
    void setPos(double percent);
    void Clicked(bool checked = false);

private:
    QProgressBar *m_progressBar;
    QPushButton *m_abortButton;
};
