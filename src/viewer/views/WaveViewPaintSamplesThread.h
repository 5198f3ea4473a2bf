#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>

class Wave;

// One painting worker, living in a thread of its own for one paint pass: waits for a job, draws
// the job's wave into its image, caches it and flags it for repaint, reports Done.
class WaveViewPaintSamplesThread : public QObject
{
    Q_OBJECT
public:
    WaveViewPaintSamplesThread() = default;

    // Called by the owner while the worker waits: hands it a job and wakes it.
    void Assign(Wave *wave, bool folded);
    // Asks the worker to leave run and returns once it did (or at once when run never started).
    void StopWorker();

public slots:
    void run();

signals:
    void Done(WaveViewPaintSamplesThread *worker);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Wave *m_wave = nullptr;
    bool m_folded = false;
    bool m_jobPending = false;
    bool m_stop = false;
    bool m_running = false;
    bool m_ended = false;
};
