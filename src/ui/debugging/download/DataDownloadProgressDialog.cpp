/*
 * Shows the progress of one download while another thread does the work. The worker's side stores
 * sample counts in two atomics, and a timer on the GUI side polls them and moves the bar, so
 * frequent reports cost no repainting. Status changes travel the other way round, pushed through a
 * signal to a slot that sets the text and the bar's mode. The Abort button emits a signal that
 * Maker ties to the download.
 */
#include "ui/debugging/download/DataDownloadProgressDialog.h"
#include "ui_DataDownloadProgressDialog.h"

#include "capture/download/SystemGetData.h"

#include <QPointer>

#include <limits>

DataDownloadProgressDialog::DataDownloadProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui(new Ui::DataDownloadProgressDialog)
{
    m_statusTexts.insert(Downloading, QStringLiteral("Downloading and encoding data..."));
    m_statusTexts.insert(PostProcessing, QStringLiteral("Post-processing..."));
    m_statusTexts.insert(Aborting, QStringLiteral("Aborting..."));
    // A queued signal looks its argument type up by name, so the enum is registered under both its
    // short and its qualified spelling.
    qRegisterMetaType<DataDownloadProgressDialog::Status>("Status");
    qRegisterMetaType<DataDownloadProgressDialog::Status>("DataDownloadProgressDialog::Status");

    ui->setupUi(this);
    ui->progressBar->setRange(0, 100);
    ui->status_label->setText(m_statusTexts.value(Downloading));

    QPointer<DataDownloadProgressDialog> self(this);
    QTimer::singleShot(ShowDelayMs, this, [self] {
        if (self)
            self->show();
    });
    connect(&m_updateTimer, &QTimer::timeout, this, &DataDownloadProgressDialog::Update);
    m_updateTimer.start(UpdateIntervalMs);
    // The automatic connection type queues the call when the emitting thread is not the dialog's
    // own, so the slot touches the widgets on the GUI thread.
    connect(this, &DataDownloadProgressDialog::SetStatusSignal, this, &DataDownloadProgressDialog::SetStatusSlot);
}

DataDownloadProgressDialog::~DataDownloadProgressDialog()
{
    m_updateTimer.stop();
    delete ui;
}

DownloadProgressViewMaker DataDownloadProgressDialog::Maker()
{
    return [](SystemGetData *download) -> DownloadProgressView * {
        auto *dialog = new DataDownloadProgressDialog;
        // Without a download the dialog still works, but Abort just closes it.
        if (download != nullptr)
            connect(dialog, &DataDownloadProgressDialog::AbortDownload, download, &SystemGetData::AbortDownload);
        return dialog;
    };
}

void DataDownloadProgressDialog::SetCaptureUnit(quint32 unitFromOne)
{
    setWindowTitle(QStringLiteral("Processing Capture Unit %1 Data").arg(unitFromOne));
}

void DataDownloadProgressDialog::SetTotal(quint64 samples)
{
    m_total.store(samples, std::memory_order_relaxed);
}

void DataDownloadProgressDialog::SetDone(quint64 samples)
{
    m_done.store(samples, std::memory_order_relaxed);
}

void DataDownloadProgressDialog::SetStatus(int status)
{
    emit SetStatusSignal(Status(status));
}

void DataDownloadProgressDialog::Update()
{
    const quint64 total = m_total.load(std::memory_order_relaxed);
    // Until a total is known there is nothing to divide by, and the bar stays as it is.
    if (total == 0)
        return;
    // Capping at the total keeps the result within 100: 250 of 1000 gives 25, and 1200 of 1000
    // counts as 1000 and gives 100.
    const quint64 done = qMin(m_done.load(std::memory_order_relaxed), total);
    // Counts too large for the product are divided first.
    const quint64 percent = done <= std::numeric_limits<quint64>::max() / 100 ? done * 100 / total
                                                                              : done / (total / 100);
    ui->progressBar->setValue(int(percent));
}

void DataDownloadProgressDialog::SetStatusSlot(DataDownloadProgressDialog::Status status)
{
    // The bar shows where the download got to before it turns busy (all of it when complete).
    Update();
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    if (status == PostProcessing || status == Aborting)
        ui->progressBar->setRange(0, 0);
    ui->status_label->setText(m_statusTexts.value(status));
}

void DataDownloadProgressDialog::on_abort_pushButton_clicked()
{
    ui->abort_pushButton->setEnabled(false);
    emit AbortDownload();
    close();
}
