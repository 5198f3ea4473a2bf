#pragma once

#include <QProgressDialog>

class QProgressBar;

// The busy dialog of long bus operations: shown after a short delay, no cancel button; a busy
// indicator until a percentage arrives.
class ProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    static constexpr int ShowDelayMs = 250;

    ProgressDialog(const QString &label, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                   int showDelayMs = ShowDelayMs);

    // -1: busy indicator; 0..100: percentage.
    void SetPercent(qint8 percent);
    QProgressBar *Bar() const { return m_bar; }

private:
    QProgressBar *m_bar;
};
