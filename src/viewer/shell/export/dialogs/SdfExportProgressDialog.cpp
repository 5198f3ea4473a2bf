/*
 * Builds the small window that shows how far an export has come and turns a press of its button
 * into the Abort signal. It stops nothing itself: the export reports through setPos and has to
 * listen for Abort.
 */
#include "viewer/shell/export/dialogs/SdfExportProgressDialog.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

SdfExportProgressDialog::SdfExportProgressDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SdfExportProgressDialog"));
    resize(509, 45);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setMinimumWidth(400);
    m_progressBar->setValue(0);
    m_progressBar->setFormat(QStringLiteral("%p%"));
    layout->addWidget(m_progressBar);
    m_abortButton = new QPushButton(this);
    m_abortButton->setObjectName(QStringLiteral("abort_pushButton"));
    m_abortButton->setText(tr("Abort"));
    layout->addWidget(m_abortButton);
    setWindowTitle(tr("Exporting Waves..."));
    connect(m_abortButton, &QPushButton::clicked, this, &SdfExportProgressDialog::Clicked);
    // The timer is bound to this dialog, so one destroyed before the delay is over is never shown.
    QTimer::singleShot(ShowDelayMs, this, &QWidget::show);
}

void SdfExportProgressDialog::setPos(double percent)
{
    // The fraction is cut off: 99.9 still shows as 99%.
    m_progressBar->setValue(int(percent));
}

void SdfExportProgressDialog::Clicked(bool)
{
    emit Abort();
}
