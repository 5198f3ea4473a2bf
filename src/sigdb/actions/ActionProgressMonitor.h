#pragma once

#include <QRunnable>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Publishes the progress of a derived-signal action as a percentage while it runs: on a thread of
// the process-wide pool, every interval it stores current sample x 100 / number of samples.
// Stop cancels it when it never started and otherwise waits for its end.
class ActionProgressMonitor : public QRunnable
{
public:
    static constexpr int IntervalMs = 100;

    ActionProgressMonitor(const std::atomic<quint64> *currentSample, quint64 nrOfSamples,
                          qint8 *percentage, int intervalMs = IntervalMs);
    ~ActionProgressMonitor() override;

    void Start();
    void Stop();
    void run() override;

private:
    void Publish();

    const std::atomic<quint64> *m_current;
    quint64 m_nrOfSamples;
    qint8 *m_percentage;
    int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_ended = false;
    // Set before the pool gets the monitor and read first by run(): the pool's own hand-over is
    // invisible to the thread sanitizer.
    std::atomic<bool> m_handedOver{false};
};
