/*
 * Draws waves on a pool of threads fed from one queue. LoadAndPaint appends a job and wakes the
 * workers; Work takes a job under m_mutex, draws it unlocked and signals m_idle once nothing is
 * pending or running. DeleteThreads waits for that signal before it stops and joins the workers,
 * and a later job starts new ones. The mutex guards the queue, the running count, the stop flag
 * and the thread lists.
 */
#include "viewer/views/WaveViewPaintSamples.h"

#include <QThread>

#include "viewer/views/Wave.h"

WaveViewPaintSamples::WaveViewPaintSamples(int workers)
    : m_workers(workers > 0 ? workers : qMax(1, QThread::idealThreadCount()))
{
}

WaveViewPaintSamples::~WaveViewPaintSamples()
{
    DeleteThreads();
}

// The caller holds m_mutex, so new workers wait at their first lock until all are created. The
// stop flag is reset because DeleteThreads leaves it set.
void WaveViewPaintSamples::CreateThreads()
{
    m_stop = false;
    for (int i = 0; i < m_workers; ++i) {
        m_names << QStringLiteral("WaveViewPaintSamplesThread %1").arg(i);
        m_threads.emplace_back([this, i] { Work(i); });
    }
}

// Finds the oldest job that is free for all or bound to this worker; the caller holds m_mutex.
// With pending jobs bound to 2, 0 and -1, worker 0 takes the second and worker 1 the third.
std::deque<WaveViewPaintSamples::Job>::iterator WaveViewPaintSamples::NextJob(int index)
{
    auto job = m_pending.begin();
    while (job != m_pending.end() && job->thread >= 0 && job->thread != index)
        ++job;
    return job;
}

void WaveViewPaintSamples::Work(int index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_jobs.wait(lock, [this, index] { return NextJob(index) != m_pending.end() || m_stop; });
        const auto next = NextJob(index);
        // Reached only on a stop, as pending jobs this worker may take come before it.
        if (next == m_pending.end())
            return;
        Job job = std::move(*next);
        m_pending.erase(next);
        // Counted before unlocking, so that a job taken off the queue but not yet drawn still
        // shows as busy.
        ++m_running;
        lock.unlock();
        Wave *wave = job.wave;
        bool drawn = true;
        if (job.load)
            drawn = job.load(index);
        else if (wave->Draws())
            wave->Draw(job.folded);
        if (drawn) {
            wave->CacheImage();
            wave->SetNeedsRepaint(true);
        }
        // Frees whatever the loader captured before the job counts as done, and outside the lock.
        job.load = nullptr;
        lock.lock();
        --m_running;
        if (m_running == 0 && m_pending.empty())
            m_idle.notify_all();
    }
}

void WaveViewPaintSamples::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threads.empty())
        CreateThreads();
}

void WaveViewPaintSamples::Paint(Wave *wave, bool folded)
{
    LoadAndPaint(wave, folded, -1, Loader());
}

void WaveViewPaintSamples::LoadAndPaint(Wave *wave, bool folded, int thread, Loader load)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threads.empty())
        CreateThreads();
    // A thread number beyond the pool wraps around: 5 with 4 workers becomes 1. A negative one
    // leaves the job to any worker.
    m_pending.push_back(Job{wave, folded, thread >= 0 ? thread % m_workers : -1, std::move(load)});
    // All are woken because a bound job suits one worker only, and a single wake-up could reach
    // another.
    m_jobs.notify_all();
}

bool WaveViewPaintSamples::IsBusy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running > 0 || !m_pending.empty();
}

int WaveViewPaintSamples::ThreadCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_threads.size());
}

QStringList WaveViewPaintSamples::ThreadNames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.empty() ? QStringList() : m_names;
}

void WaveViewPaintSamples::DeleteThreads()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_running == 0 && m_pending.empty(); });
        m_stop = true;
        m_jobs.notify_all();
        // Moved out so that the joins run without the mutex, which the workers need in order to
        // leave.
        threads.swap(m_threads);
        m_names.clear();
    }
    // Each worker returns as soon as it sees the stop with nothing pending.
    for (std::thread &thread : threads)
        thread.join();
}
