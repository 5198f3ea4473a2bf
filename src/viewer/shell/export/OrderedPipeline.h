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
// In shares: every worker does its own share of every run, taking the runs in the order they
// were submitted (a worker keeps state from one run to the next, such as readers that walk
// forward). The worker that ends a run's last share prepares the run; when that asks for it,
// every worker then ends the run with a second share of its own (on the data its first share
// left, in its own cache), which it takes before its next first share; after the last of them
// the run goes to the writer. Shares of different runs overlap: a worker that is done with its
// share goes on with the next run while others still work on the one before.
//
// A write that fails (the write function returns false) or Stop ends the pipeline: no run after
// it is written, the runs not yet written are dropped, every thread ends, and Acquire and Finish
// answer the failure. Each callback runs on one thread at a time for a run (or a share of it);
// format gets the number of its worker (0 .. workers - 1) for state of its own.
template <class Run> class OrderedPipeline
{
public:
    using Format = std::function<void(Run &run, int worker)>;
    using Prepare = std::function<bool(Run &run)>;
    using Write = std::function<bool(Run &run)>;

    // Each run is formatted by one worker, whichever is free.
    OrderedPipeline(int workers, int runs, Format format, Write write)
        : OrderedPipeline(workers, runs, std::move(format), Prepare(), Format(), std::move(write))
    {
    }
    // Each run is formatted by every worker, its share (share(run, worker)); the worker that
    // ended the last share prepares it; when prepare answers true, every worker ends it with
    // end(run, worker).
    OrderedPipeline(int workers, int runs, Format share, Prepare prepare, Format end, Write write)
        : m_slots(size_t(qMax(1, runs))), m_format(std::move(share)), m_prepare(std::move(prepare)),
          m_end(std::move(end)), m_write(std::move(write)), m_formatted(m_slots, nullptr),
          m_inShares(m_slots, nullptr), m_sharesLeft(m_slots, 0),
          m_ends(m_prepare ? size_t(qMax(1, workers)) : 0), m_shares(m_prepare ? qMax(1, workers) : 0)
    {
        for (int i = 0; i < qMax(1, workers); ++i) {
            if (m_prepare)
                m_workers.emplace_back([this, i] { ShareLoop(i); });
            else
                m_workers.emplace_back([this, i] { FormatLoop(i); });
        }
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
            if (m_shares > 0) {
                // Every worker takes it: the run of this number in flight is the only one in its
                // slot (at most m_slots runs exist).
                const size_t slot = size_t(m_submitted % m_slots);
                m_inShares[slot] = run;
                m_sharesLeft[slot] = m_shares;
                ++m_submitted;
            } else {
                m_queue.emplace_back(m_submitted++, run);
            }
        }
        if (m_shares > 0)
            m_queued.notify_all();
        else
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
            Formatted(next.first, next.second);
        }
    }

    void ShareLoop(int worker)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::deque<std::pair<quint64, Run *>> &ends = m_ends[size_t(worker)];
        quint64 next = 0;
        for (;;) {
            // Second shares first: they hold up the writer. The work ends once every run
            // submitted was prepared and this worker's second shares are done.
            m_queued.wait(lock, [&] {
                return m_ended || !ends.empty() || next < m_submitted ||
                       (m_finishing && m_prepared == m_submitted);
            });
            if (m_ended)
                return;
            if (!ends.empty()) {
                const std::pair<quint64, Run *> end = ends.front();
                ends.pop_front();
                lock.unlock();
                m_end(*end.second, worker);
                lock.lock();
                if (m_ended)
                    return;
                if (--m_sharesLeft[size_t(end.first % m_slots)] == 0)
                    Formatted(end.first, end.second);
                continue;
            }
            if (next == m_submitted)
                return;
            const quint64 seq = next++;
            const size_t slot = size_t(seq % m_slots);
            Run *run = m_inShares[slot];
            lock.unlock();
            m_format(*run, worker);
            lock.lock();
            if (m_ended)
                return;
            if (--m_sharesLeft[slot] > 0)
                continue;
            m_inShares[slot] = nullptr;
            lock.unlock();
            const bool toEnd = m_prepare(*run);
            lock.lock();
            if (m_ended)
                return;
            ++m_prepared;
            if (!toEnd) {
                Formatted(seq, run);
            } else {
                m_sharesLeft[slot] = m_shares;
                for (std::deque<std::pair<quint64, Run *>> &queue : m_ends)
                    queue.emplace_back(seq, run);
            }
            m_queued.notify_all();
        }
    }

    // Called with the lock held: run number seq is ready to be written.
    void Formatted(quint64 seq, Run *run)
    {
        m_formatted[size_t(seq % m_slots)] = run;
        if (seq == m_written)
            m_ready.notify_one();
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
    const Prepare m_prepare;
    const Format m_end;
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
    // In shares: the submitted runs not yet prepared by slot, and the shares each still needs
    // (first, then second shares); each worker's runs to end, and the runs prepared.
    std::vector<Run *> m_inShares;
    std::vector<int> m_sharesLeft;
    std::vector<std::deque<std::pair<quint64, Run *>>> m_ends;
    quint64 m_prepared = 0;
    const int m_shares;
    quint64 m_submitted = 0;
    quint64 m_written = 0;
    bool m_finishing = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_stopped = false;
    std::vector<std::thread> m_workers;
    std::thread m_writer;
};
