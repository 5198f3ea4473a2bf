#pragma once

#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/StagedBlockWriter.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <vector>

class EncSignalDefinitionList;
class MemoryAccount;
class PipelineStatus;
class SamplesBuffer;
class SamplesBufferPool;
class SdfFileWriter;
class SignalList;
class SplitAndStore;
class StoreAndFold;

// The row encoder's work behind the sample buffers: splits each published buffer into the
// signals' change lists, hands every list that holds at least 1024 entries to its signal's
// store-and-fold, and at the end of the pass stores what is left and flushes the folding levels.
//
// The buffers published when the stage is free form a batch, worked on by jobs on the global thread
// pool, each taking a run of signals through all rows of every buffer of the batch in order; the
// next batch starts once every job of the one before it is done, so the changes of every signal
// arrive in sample order. Jobs are sized from the changes their signals
// had in the buffer before, and a job whose lists outgrow its budget gives its buffer back and
// is done again by smaller jobs: the memory held is bounded by the sample buffers, the job
// budgets and what each signal keeps between buffers, whatever the rows hold and however fast the
// file writer takes the blocks.
class SplitAndStoreStage
{
public:
    // New change bytes one job may take before it is split up (a job of one signal never is).
    static constexpr qint64 kJobBudget = 8 * 1024 * 1024;

    SplitAndStoreStage(SamplesBufferPool* buffers, const EncSignalDefinitionList* definitions,
                       SdfFileWriter* writer, PipelineStatus* status, MemoryAccount* account);
    // Waits for the running jobs; buffers not yet split are left in the pool.
    ~SplitAndStoreStage();
    SplitAndStoreStage(const SplitAndStoreStage&) = delete;
    SplitAndStoreStage& operator=(const SplitAndStoreStage&) = delete;

    // One more buffer was published to the pool; it is split when the ones before it are done.
    void BufferPublished();
    // Returns once every published buffer has been split and stored.
    void Drain();
    // End of the pass (after Drain): stores what every signal still holds and lets the folding
    // levels write the rest; returns when that is done.
    void Flush();

private:
    friend class SplitAndStore;

    struct Signal
    {
        SignalList* list = nullptr;
        StoreAndFold* store = nullptr;
        qint64 expectedBytes = 0;  // change bytes the signal is expected to take per buffer
    };

    void StartNextLocked();
    // Queues jobs for the signals [first, end) of the current batch from its buffer fromBuffer on
    // (no batch: the flush), sized from the signals' expected bytes; at least two when split is
    // set.
    void StartJobsLocked(int first, int end, bool split, int fromBuffer);
    // Gives every buffer taken for the batch back to the pool.
    void ReleaseBatchLocked();
    // Starts queued jobs while fewer than the encoder thread count run.
    void LaunchLocked();
    void JobDone(SplitAndStore* job);
    bool BusyLocked() const { return m_active || m_published > 0; }
    void WaitIdleLocked(std::unique_lock<std::mutex>& lock);
    // Writes the signal's list as a block through its store-and-fold and empties the list.
    void Store(Signal& signal);

    SamplesBufferPool* m_buffers;
    StagedBlockWriter m_blocks;  // the jobs' blocks, to the file writer a batch at a time
    PipelineStatus* m_status;
    MemoryAccount* m_account;
    std::vector<Signal> m_signals;
    JobTracker m_tracker;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_published = 0;      // buffers published and not yet taken
    bool m_active = false;    // jobs are running for a buffer or for the flush
    struct Run
    {
        int first;
        int end;
        int fromBuffer;
    };
    std::vector<Run> m_queued;  // signal runs of the current batch's jobs
    size_t m_next = 0;          // the first queued run not yet started
    int m_running = 0;          // jobs started and not yet done
    std::vector<SamplesBuffer*> m_batch;  // the buffers with rows, in sample order
    std::vector<int> m_taken;             // pool indices of every buffer taken for the batch
    bool m_stopping = false;
};
