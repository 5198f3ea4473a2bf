#pragma once

#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Wave;

// Spreads the drawing of a paint pass's waves over one worker thread per ideal thread count, one
// job per wave, first come first served: each worker takes the next job itself as soon as it is
// free. The workers exist from the pass's first job (or Start) until DeleteThreads.
class WaveViewPaintSamples
{
public:
    // workers 0: QThread::idealThreadCount().
    explicit WaveViewPaintSamples(int workers = 0);
    ~WaveViewPaintSamples();
    WaveViewPaintSamples(const WaveViewPaintSamples &) = delete;
    WaveViewPaintSamples &operator=(const WaveViewPaintSamples &) = delete;

    // Starts the workers now, on the calling thread, instead of at the first job.
    void Start();
    void Paint(Wave *wave, bool folded);
    // Reads and draws the wave on painting thread `thread` (0 to Workers() - 1), so that a row
    // stays with the thread whose reader holds its data from pass to pass: load gets the thread's
    // index and says whether it drew (the image is then stored and shown).
    using Loader = std::function<bool(int thread)>;
    void LoadAndPaint(Wave *wave, bool folded, int thread, Loader load);
    bool IsBusy();
    // Waits until every job is done, then stops the workers.
    void DeleteThreads();
    int ThreadCount();
    // Painting threads a pass runs (the threads exist from its first job).
    int Workers() const { return m_workers; }
    QStringList ThreadNames();

private:
    struct Job {
        Wave *wave;
        bool folded;
        int thread; // -1: any
        Loader load;
    };
    void CreateThreads();
    // The first pending job the worker may take, or end.
    std::deque<Job>::iterator NextJob(int index);
    void Work(int index);

    int m_workers;
    std::mutex m_mutex;
    std::condition_variable m_jobs;
    std::condition_variable m_idle;
    std::deque<Job> m_pending;
    int m_running = 0;
    bool m_stop = false;
    // Joined threads (std::thread, so that a thread checker sees each join before the queue goes).
    std::vector<std::thread> m_threads;
    QStringList m_names;
};
