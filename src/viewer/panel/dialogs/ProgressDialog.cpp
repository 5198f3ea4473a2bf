#include "viewer/panel/dialogs/ProgressDialog.h"

#include <QProgressBar>
#include <QTimer>

ProgressDialog::ProgressDialog(const QString &label, QWidget *parent, Qt::WindowFlags flags, int showDelayMs)
    : QProgressDialog(parent, flags), m_bar(new QProgressBar)
{
    setLabelText(label);
    setCancelButtonText(QString());
    m_bar->setRange(0, 0);
    setBar(m_bar);
    // QProgressDialog shows itself on its own timer once a value is set; the bar's range alone
    // decides what it shows, and this timer when.
    setMinimumDuration(INT_MAX);
    QTimer::singleShot(showDelayMs, this, &QWidget::show);
}

void ProgressDialog::SetPercent(qint8 percent)
{
    if (percent == -1) {
        m_bar->setRange(0, 0);
        return;
    }
    if (m_bar->maximum() != 100)
        m_bar->setRange(0, 100);
    m_bar->setValue(percent);
}
