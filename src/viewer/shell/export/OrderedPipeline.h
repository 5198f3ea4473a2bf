#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs of work filled one after the other by a producer, formatted on several threads and handed
// to one writer thread strictly in the order they were submitted, whatever order the formatting
// ends in. At most a fixed number of runs exist at once: the producer waits for a written run to
// come back before it fills another, so the memory does not grow with the length of the work.
//
// A write that fails (the write function returns false) or Stop ends the pipeline: no run after
// it is written, the runs not yet written are dropped, every thread ends, and Acquire and Finish
// answer the failure. Each callback runs on one thread at a time for a run; format gets the
// number of its worker (0 .. workers - 1) for state of its own.
template <class Run> class OrderedPipeline
{
public:
    using Format = std::function<void(Run &run, int worker)>;
    using Write = std::function<bool(Run &run)>;

    OrderedPipeline(int workers, int runs, Format format, Write write)
        : m_slots(size_t(qMax(1, runs))), m_format(std::move(format)), m_write(std::move(write)),
          m_formatted(m_slots, nullptr)
    {
        for (int i = 0; i < qMax(1, workers); ++i)
            m_workers.emplace_back([this, i] { FormatLoop(i); });
        m_writer = std::thread([this] { WriteLoop(); });
    }
    ~OrderedPipeline() { Stop(); }
    OrderedPipeline(const OrderedPipeline &) = delete;
    OrderedPipeline &operator=(const OrderedPipeline &) = delete;

    // A run to fill: a new one while fewer than the slots exist, else one whose writing ended
    // (waits for it). Null once the pipeline has ended (a failed write, Stop or Finish).
    Run *Acquire()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock, [this] { return m_ended || !m_free.empty() || m_runs.size() < m_slots; });
        if (m_ended)
            return nullptr;
        if (!m_free.empty()) {
            Run *run = m_free.back();
            m_free.pop_back();
            return run;
        }
        m_runs.push_back(std::make_unique<Run>());
        return m_runs.back().get();
    }
    // Hands a run from Acquire on: it is formatted, then written after every run submitted
    // before it. A run submitted after the pipeline ended is dropped.
    void Submit(Run *run)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_ended)
                return;
            m_queue.emplace_back(m_submitted++, run);
        }
        m_queued.notify_one();
    }
    // Waits until every submitted run is written, then ends the threads. False when a write
    // failed or the pipeline was stopped.
    bool Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finishing = true;
        }
        m_queued.notify_all();
        m_ready.notify_all();
        Join();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        return !m_failed && !m_stopped;
    }
    // Ends at once: the runs not written yet are dropped; waits for the threads to end (a format
    // or a write in progress completes first).
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_ended)
                m_stopped = true;
            m_ended = true;
        }
        m_freed.notify_all();
        m_queued.notify_all();
        m_ready.notify_all();
        Join();
    }
    // Whether the pipeline has ended or is ending (a failed write, Stop or Finish): no run
    // after the ones under way is written.
    bool Ended() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ended;
    }
    // Whether a write failed.
    bool Failed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }

private:
    void Join()
    {
        for (std::thread &t : m_workers)
            if (t.joinable())
                t.join();
        if (m_writer.joinable())
            m_writer.join();
    }

    void FormatLoop(int worker)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_queued.wait(lock, [this] { return m_ended || m_finishing || !m_queue.empty(); });
            if (m_ended || m_queue.empty())
                return;
            const auto next = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            m_format(*next.second, worker);
            lock.lock();
            m_formatted[size_t(next.first % m_slots)] = next.second;
            if (next.first == m_written)
                m_ready.notify_one();
        }
    }

    void WriteLoop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            Run **slot = &m_formatted[size_t(m_written % m_slots)];
            m_ready.wait(lock, [&] {
                return m_ended || *slot != nullptr || (m_finishing && m_written == m_submitted);
            });
            if (m_ended || *slot == nullptr)
                break;
            Run *run = *slot;
            *slot = nullptr;
            lock.unlock();
            const bool written = m_write(*run);
            lock.lock();
            ++m_written;
            if (!written) {
                m_failed = true;
                m_ended = true;
                break;
            }
            m_free.push_back(run);
            m_freed.notify_one();
        }
        // A failed write ends the workers and the producer's wait.
        lock.unlock();
        m_queued.notify_all();
        m_freed.notify_all();
    }

    const size_t m_slots;
    const Format m_format;
    const Write m_write;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;  // a run came back, or the pipeline ended
    std::condition_variable m_queued; // a run to format, or the end
    std::condition_variable m_ready;  // the next run to write is formatted, or the end
    std::vector<std::unique_ptr<Run>> m_runs;
    std::vector<Run *> m_free;
    // (sequence number, run) waiting to be formatted, in submission order.
    std::deque<std::pair<quint64, Run *>> m_queue;
    // Formatted runs by sequence number modulo the slots: at most that many are in flight.
    std::vector<Run *> m_formatted;
    quint64 m_submitted = 0;
    quint64 m_written = 0;
    bool m_finishing = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_stopped = false;
    std::vector<std::thread> m_workers;
    std::thread m_writer;
};
