#pragma once

#include <QDialog>

class QTimer;

namespace Ui {
class VelProgressDialog;
}

// Progress of a long job: a label, a progress bar and a Cancel button. Like QProgressDialog it
// appears only when the job outlives its minimum duration, counted from the first setValue.
class VelProgressDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DefaultMinimumDuration = 4000; // ms

    explicit VelProgressDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    VelProgressDialog(const QString &labelText, const QString &cancelButtonText, int minimum,
                      int maximum, QWidget *parent = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());
    ~VelProgressDialog() override;

    int minimumDuration() const { return m_minimumDuration; }
    int value() const;
    int minimum() const;
    int maximum() const;
    QString labelText() const;

    // Hiding the dialog also drops a pending show, so a job that ends early never shows it.
    void setVisible(bool visible) override;

signals:
    void canceled();

public slots:
    void setBusy(bool busy);
    void setMaximum(int maximum);
    void setMinimum(int minimum);
    void setValue(int value);
    void setLabelText(const QString &text);
    void setMinimumDuration(int ms);
    void setCancelVisible(bool visible);
    void show();
    void on_cancel_pushButton_clicked();
    void ShowDialog();

private:
    void init();
    void releaseTimer();

    Ui::VelProgressDialog *ui;
    int m_minimumDuration = DefaultMinimumDuration;
    QTimer *m_showTimer = nullptr;
};
