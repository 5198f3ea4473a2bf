#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Publishes the progress of a derived-signal action as a percentage while it runs: every interval
// it stores current sample x 100 / number of samples. It runs on a thread of its own, not on the
// process-wide pool: an action may itself run on a pool thread and wait for its encoder's jobs on
// that pool, and a monitor holding a pool thread for the whole action could starve them.
class ActionProgressMonitor
{
public:
    static constexpr int IntervalMs = 100;

    ActionProgressMonitor(const std::atomic<quint64> *currentSample, quint64 nrOfSamples,
                          qint8 *percentage, int intervalMs = IntervalMs);
    // Stops the monitor when it still runs.
    ~ActionProgressMonitor();

    ActionProgressMonitor(const ActionProgressMonitor &) = delete;
    ActionProgressMonitor &operator=(const ActionProgressMonitor &) = delete;

    void Start();
    // Ends the monitor and waits for its thread (at once: the wait between reports is cut short).
    void Stop();

private:
    void Run();
    void Publish();

    const std::atomic<quint64> *m_current;
    quint64 m_nrOfSamples;
    qint8 *m_percentage;
    int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::thread m_thread;
};
