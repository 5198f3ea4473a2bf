#pragma once

#include "probe/packet/PacketType.h"

#include <QMutex>
#include <QObject>

#include <atomic>

class BlocksToSamples;
class DownloadProgressView;
class SampleDataQueue;

// The download loop on the thread "SystemGetDataWorker": takes each sample-data packet from the
// queue and converts it; at the last expected sample it closes the unit's database.
//
// The probe numbers its sample-data packets; a gap in the numbers is a lost packet. Every word after
// it would land in the wrong row and column, so the rest of that download is not converted: the
// file keeps the rows before the gap and the download ends, not ok, when the data stop coming.
//
// When the unit's database can no longer be written (a full disk), the worker ends the download
// at once: WriteFailed asks the owner to stop the transfer, and the database is closed.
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
    // Packets found missing in the current download.
    quint64 PacketsLost() const { return m_packetsLost.load(); }

public slots:
    void Exec();
    // From another thread: ends Exec and waits for it.
    void Stop();

signals:
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);
    // The current download ends early: its database could not be written.
    void WriteFailed();

private:
    // Packets missing before this one (0 for the next in sequence, or the first of a run).
    int SequenceGap(const PacketType &packet);

    SampleDataQueue *m_queue;
    BlocksToSamples *m_converter;
    QMutex m_viewMutex;
    DownloadProgressView *m_view = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_finishClaimed{true};
    std::atomic<quint64> m_packetsSeen{0};
    std::atomic<quint64> m_packetsLost{0};
    int m_nextSequence = -1; // worker thread only
};
