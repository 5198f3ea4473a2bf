/*
 * Runs jobs on a pool of workers fed from one queue, and whole passes on a separate pass thread
 * fed through a single task pointer. Paint, LoadAndPaint and Run wrap their work in a Job for Add,
 * which starts the workers if there are none; Work executes the jobs and wakes Wait when nothing
 * is left. RunPass hands over a pass and serves its caller's thread until the pass has ended. Each
 * half has its own mutex, released while a job or pass runs.
 */
#include "viewer/views/drawing/WaveViewPaintSamples.h"

#include <QThread>

#include <chrono>

#include "viewer/views/waves/Wave.h"

WaveViewPaintSamples::WaveViewPaintSamples(int workers)
    : m_workers(workers > 0 ? workers : qMax(1, QThread::idealThreadCount()))
{
}

WaveViewPaintSamples::~WaveViewPaintSamples()
{
    DeleteThreads();
}

// Called with m_mutex held, so a new worker stops at its first lock until the whole pool is set
// up.
void WaveViewPaintSamples::CreateThreads()
{
    // DeleteThreads leaves the flag set; clearing it lets a later job start a new pool.
    m_stop = false;
    for (int i = 0; i < m_workers; ++i) {
        m_names << QStringLiteral("WaveViewPaintSamplesThread %1").arg(i);
        m_threads.emplace_back([this, i] { Work(i); });
    }
}

std::deque<WaveViewPaintSamples::Job>::iterator WaveViewPaintSamples::NextJob(int index)
{
    auto job = m_pending.begin();
    // Jobs bound to other workers are stepped over, so they do not hold up those behind them: with
    // jobs for threads 2 and -1 pending, worker 0 takes the second.
    while (job != m_pending.end() && job->thread >= 0 && job->thread != index)
        ++job;
    return job;
}

void WaveViewPaintSamples::Work(int index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Work goes before the stop: a worker returns only when no pending job is left for it.
        m_jobs.wait(lock, [this, index] { return NextJob(index) != m_pending.end() || m_stop; });
        const auto next = NextJob(index);
        if (next == m_pending.end())
            return;
        Job job = std::move(*next);
        m_pending.erase(next);
        // Counted under the same lock that took the job from the queue, so Wait cannot see both
        // the queue empty and nothing running in between.
        ++m_running;
        lock.unlock();
        Wave *wave = job.wave;
        bool drawn = true;
        // A loader draws by itself and reports whether it did. Without one, the image is stored
        // even if Draws() is false.
        if (job.load)
            drawn = job.load(index);
        else if (wave->Draws())
            wave->Draw(job.folded);
        if (drawn && wave != nullptr) {
            // The image is stored first, so the repaint flag is not raised ahead of it.
            wave->CacheImage();
            wave->SetNeedsRepaint(true);
        }
        // Frees the loader's captures before the job counts as done; otherwise they could outlive
        // a Wait whose caller then destroys what they refer to.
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

void WaveViewPaintSamples::Add(Job job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threads.empty())
        CreateThreads();
    // An index beyond the pool would match no worker and the job would stay pending forever; with
    // 4 workers, 9 becomes 1.
    if (job.thread >= 0)
        job.thread %= m_workers;
    m_pending.push_back(std::move(job));
    // Wakes all workers, because a bound job suits just one and notify_one might pick another.
    m_jobs.notify_all();
}

void WaveViewPaintSamples::Paint(Wave *wave, bool folded)
{
    Add(Job{wave, folded, -1, Loader()});
}

void WaveViewPaintSamples::LoadAndPaint(Wave *wave, bool folded, int thread, Loader load)
{
    Add(Job{wave, folded, thread >= 0 ? thread : -1, std::move(load)});
}

void WaveViewPaintSamples::Run(int thread, std::function<void(int)> task)
{
    // The wrapper returns false, so Work does not try to store an image for the null wave.
    Add(Job{nullptr, false, thread >= 0 ? thread : -1, [task = std::move(task)](int index) {
                task(index);
                return false;
            }});
}

bool WaveViewPaintSamples::IsBusy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running > 0 || !m_pending.empty();
}

void WaveViewPaintSamples::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_running == 0 && m_pending.empty(); });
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

void WaveViewPaintSamples::PassLoop()
{
    std::unique_lock<std::mutex> lock(m_passMutex);
    for (;;) {
        m_passWake.wait(lock, [this] { return m_passTask != nullptr || m_passStop; });
        if (m_passTask == nullptr)
            return;
        // m_passTask stays set during the pass, which is how RunPass sees the thread as busy. The
        // function belongs to RunPass's caller, who is held there until m_passesEnded has risen.
        const std::function<void()> *task = m_passTask;
        lock.unlock();
        (*task)();
        lock.lock();
        m_passTask = nullptr;
        ++m_passesEnded;
        m_passEnded.notify_all();
    }
}

void WaveViewPaintSamples::RunPass(const std::function<void()> &pass, const std::function<void()> &serve)
{
    std::unique_lock<std::mutex> lock(m_passMutex);
    std::thread own;
    bool ownEnded = false;
    quint64 ticket = 0;
    if (m_passTask == nullptr && !m_passStop) {
        if (!m_passThread.joinable())
            m_passThread = std::thread([this] { PassLoop(); });
        m_passTask = &pass;
        // Passes on this thread end in the order given, so the count reaching the ticket means
        // this one is done: ticket 3 is finished at 3, and also at 4 if another caller's pass has
        // ended since.
        ticket = ++m_passesGiven;
        m_passWake.notify_all();
    } else {
        // The pass thread is busy with another caller's pass: this one must not wait for it.
        own = std::thread([&] {
            pass();
            // RunPass joins this thread before returning, so the locals captured by reference
            // outlive it.
            std::lock_guard<std::mutex> ended(m_passMutex);
            ownEnded = true;
            m_passEnded.notify_all();
        });
    }
    auto ended = [&] { return own.joinable() ? ownEnded : m_passesEnded >= ticket; };
    while (!ended()) {
        // serve runs unlocked, since the pass needs this mutex to report its end.
        lock.unlock();
        serve();
        lock.lock();
        // Returns early when the pass ends, otherwise after 1 ms for the next round of serve.
        m_passEnded.wait_for(lock, std::chrono::milliseconds(1), ended);
    }
    lock.unlock();
    if (own.joinable())
        own.join();
}

void WaveViewPaintSamples::DeleteThreads()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_running == 0 && m_pending.empty(); });
        m_stop = true;
        m_jobs.notify_all();
        // Taken out under the lock but joined after it, since each worker needs the mutex to see
        // the stop. The empty vector also makes a later Add create new workers.
        threads.swap(m_threads);
        m_names.clear();
    }
    // Each worker returns as soon as it sees the stop with nothing pending.
    for (std::thread &thread : threads)
        thread.join();
    std::thread pass;
    {
        // The pass thread ends the pass it runs first.
        std::lock_guard<std::mutex> lock(m_passMutex);
        m_passStop = true;
        m_passWake.notify_all();
        pass.swap(m_passThread);
    }
    if (pass.joinable())
        pass.join();
    std::lock_guard<std::mutex> lock(m_passMutex);
    // Reset only after the join, as the old thread must see the stop; a RunPass arriving before
    // that uses a thread of its own, a later one starts a new pass thread.
    m_passStop = false;
}
