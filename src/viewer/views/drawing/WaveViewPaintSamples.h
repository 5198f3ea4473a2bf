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
// free. The workers exist from the first job (or Start) until DeleteThreads: a view keeps them
// from pass to pass, waiting for work, so that each pass finds them ready (with the caches their
// thread keeps, such as its fonts).
//
// A pass itself runs on a thread of its own, kept as long (RunPass).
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
    // Runs task(thread) on painting thread `thread` (0 to Workers() - 1); no row is drawn.
    void Run(int thread, std::function<void(int thread)> task);
    bool IsBusy();
    // Returns once every job given so far is done; the workers stay.
    void Wait();
    // Runs pass on the pass thread and returns when it has ended, calling serve on the calling
    // thread meanwhile (at least every millisecond), so that a pass may wait on the caller's
    // events. The pass thread starts at the first pass and stays until DeleteThreads; a pass asked
    // for while another runs gets a thread of its own.
    void RunPass(const std::function<void()> &pass, const std::function<void()> &serve);
    // Waits until every job is done, then stops the workers and the pass thread.
    void DeleteThreads();
    int ThreadCount();
    // Painting threads a pass runs (the threads exist from its first job).
    int Workers() const { return m_workers; }
    QStringList ThreadNames();

private:
    struct Job {
        Wave *wave; // null: a task, nothing to draw
        bool folded;
        int thread; // -1: any
        Loader load;
    };
    void CreateThreads();
    void Add(Job job);
    // The first pending job the worker may take, or end.
    std::deque<Job>::iterator NextJob(int index);
    void Work(int index);
    void PassLoop();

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

    std::mutex m_passMutex;
    std::condition_variable m_passWake;
    std::condition_variable m_passEnded;
    const std::function<void()> *m_passTask = nullptr;
    // Passes given to the pass thread, and ended there.
    quint64 m_passesGiven = 0;
    quint64 m_passesEnded = 0;
    bool m_passStop = false;
    std::thread m_passThread;
};
