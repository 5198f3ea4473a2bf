#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>

class BlocksToSamples;
class DownloadProgressView;
class SampleDataQueue;

// The download loop on the thread "SystemGetDataWorker": takes each sample-data packet from the
// queue and converts it; at the last expected sample it closes the unit's database.
class SystemGetDataWorker : public QObject
{
    Q_OBJECT

public:
    SystemGetDataWorker(SampleDataQueue *queue, BlocksToSamples *converter);

    // A new download: its view (or none); clears the aborted flag and the finish claim.
    void BeginDownload(DownloadProgressView *view);
    // The worker no longer touches the view.
    void ReleaseView();
    void SetAborted() { m_aborted.store(true); }
    // Exactly one party closes a download's database: true for the first caller since
    // BeginDownload.
    bool ClaimFinish() { return !m_finishClaimed.exchange(true); }
    bool IsRunning() const { return m_running.load(); }
    // Packets taken from the queue since construction.
    quint64 PacketsSeen() const { return m_packetsSeen.load(); }

public slots:
    void Exec();
    // From another thread: ends Exec and waits for it.
    void Stop();

signals:
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);

private:
    SampleDataQueue *m_queue;
    BlocksToSamples *m_converter;
    QMutex m_viewMutex;
    DownloadProgressView *m_view = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_finishClaimed{true};
    std::atomic<quint64> m_packetsSeen{0};
};
