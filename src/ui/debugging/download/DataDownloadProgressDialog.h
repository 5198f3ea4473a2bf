#pragma once

#include "capture/download/DownloadProgressView.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QTimer>

#include <atomic>

namespace Ui {
class DataDownloadProgressDialog;
}

// The window the capture engine shows while it downloads and encodes the data of one capture
// unit: the percentage of the samples converted, an Abort button and a status line. The engine's
// download worker reports the samples done and the status from its own thread; only the GUI
// thread touches the widgets.
class DataDownloadProgressDialog : public QDialog, public DownloadProgressView
{
    Q_OBJECT

public:
    // Every int the worker reports is a Status: a code without a text shows an empty status line.
    enum Status : int { Downloading = 0, PostProcessing = 1, Aborting = 2 };
    Q_ENUM(Status)

    // The dialog shows itself this long after it is made (a quick download never shows it).
    static constexpr int ShowDelayMs = 100;
    // How often the bar follows the samples done.
    static constexpr int UpdateIntervalMs = 100;

    explicit DataDownloadProgressDialog(QWidget *parent = nullptr);
    ~DataDownloadProgressDialog() override;

    // The maker the engine's download uses: a dialog without parent whose Abort aborts that
    // download.
    static DownloadProgressViewMaker Maker();

    void SetCaptureUnit(quint32 unitFromOne) override;
    void SetTotal(quint64 samples) override;
    void SetDone(quint64 samples) override;
    void SetStatus(int status) override;

    QString StatusText(int status) const { return m_statusTexts.value(status); }

signals:
    void AbortDownload();
    void SetStatusSignal(DataDownloadProgressDialog::Status status);

public slots:
    void Update();
    void SetStatusSlot(DataDownloadProgressDialog::Status status);
    void on_abort_pushButton_clicked();

private:
    Ui::DataDownloadProgressDialog *ui;
    std::atomic<quint64> m_total{0};
    std::atomic<quint64> m_done{0};
    QTimer m_updateTimer;
    QMap<int, QString> m_statusTexts;
};
