#pragma once

#include "sigdb/encode/BitColumns.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/SpareStorage.h"
#include "sigdb/encode/StagedBlockWriter.h"
#include "sigdb/encode/StoreAndFold.h"

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <memory>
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

// The row encoder's work behind the sample buffers: splits each published buffer into the
// signals' change lists, hands every list that holds at least 1024 entries to its signal's
// store-and-fold, and at the end of the pass stores what is left and flushes the folding levels.
//
// The signals are divided into runs; a job on the global thread pool takes one run through every
// buffer published since the run's last job, in order, so the changes of every signal arrive in
// sample order. Runs go on independently of each other (a run held up on a busy machine holds up
// only the buffers it has not done yet), and a buffer returns to the pool once every run is past
// it. Runs are sized from the changes their signals had in the buffers before; a job whose lists
// outgrow its budget gives that buffer back and its run is divided into smaller runs, which join
// neighbours again once those are idle at the same buffer and the budget allows. The memory held
// is bounded by the sample buffers, the job budgets and what each signal keeps between buffers,
// whatever the rows hold and however fast the file writer takes the blocks.
class SplitAndStoreStage
{
public:
    // New change bytes one job may take before it is split up (a job of one signal never is).
    static constexpr qint64 kJobBudget = 8 * 1024 * 1024;
    // A signal whose blocks take more than this in a batch is dense: its run splits a batch only
    // once it has all of it, so that its open blocks are those of the jobs running (the blocks of
    // a batch are stored when the batch ends).
    static constexpr qint64 kDenseBatchBytes = 16 * 1024;
    // Blocks copied for the file and not yet written, per encoder thread: room for the blocks a
    // few jobs close at once while one thread writes.
    static constexpr qint64 kUnwrittenBytesPerThread = 4 * StagedBlockWriter::kCollectBytes;
    // The most bytes of blocks not yet written for the given encoder thread count. A single job
    // closes one block at a time: one batch being written while it fills the next keeps it busy,
    // and more only adds to the memory held.
    static constexpr qint64 UnwrittenLimit(int threads)
    {
        return threads <= 1 ? 2 * StagedBlockWriter::kCollectBytes
                            : threads * kUnwrittenBytesPerThread;
    }

    SplitAndStoreStage(SamplesBufferPool* buffers, const EncSignalDefinitionList* definitions,
                       SdfFileWriter* writer, PipelineStatus* status, MemoryAccount* account);
    // Waits for the running jobs; buffers not yet split are left in the pool.
    ~SplitAndStoreStage();
    SplitAndStoreStage(const SplitAndStoreStage&) = delete;
    SplitAndStoreStage& operator=(const SplitAndStoreStage&) = delete;

    // One more buffer was published to the pool; it is split when the ones before it are done.
    void BufferPublished();
    // Returns once every published buffer has been split and its blocks are in the file.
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
        qint64 expectedBytes = 0;  // bytes the signal's blocks are expected to take per buffer
        // Where its blocks stood when the buffer being split began (the job's that holds the
        // signal; kept from job to job so that its storage is not made anew for every buffer).
        StoreAndFold::Mark mark;
        // Within a batch (a buffer of it split, the one that ends it not yet), the bytes its blocks
        // used where the batch began, whether it ended a batch yet, and whether its blocks took
        // more than kDenseBatchBytes in the last one.
        bool inBatch = false;
        qint64 usedAtBatchStart = 0;
        bool known = false;
        bool dense = false;
    };

    // A run of signals [first, end) and the sequence number of the next buffer it splits.
    struct Run
    {
        int first;
        int end;
        quint64 position;
        bool busy;
        // Expected bytes of the run's signals as of its last job (the signals of a busy run are
        // its job's to change).
        qint64 bytes;
    };
    // A buffer taken from the pool, null when it holds no rows to split.
    struct Taken
    {
        SamplesBuffer* buffer;
        int index;
        bool endsBatch;  // its last row ends a batch (or the pass: a buffer with no rows to split)
    };

    // Divides the signals [first, end) into runs at the given position, sized from the signals'
    // expected bytes; at least two runs when split is set. Returns them in signal order.
    std::vector<Run> PlanLocked(int first, int end, bool split, quint64 position) const;
    // Whether signal i joins the run of signal i - 1 whatever the signals per run: both change
    // seldom and share a 64-bit word of the row. Every job reads the words of the rows that hold
    // its signals' bits; runs sharing a word would each read it through every row, which costs
    // about as much as such signals themselves.
    bool JoinsInWordLocked(int i) const;
    // Starts jobs for idle runs with buffers to split, oldest first, while fewer than the encoder
    // thread count run.
    void LaunchLocked();
    // Gives back the buffers every run is past.
    void ReleaseDoneLocked();
    // One past the last buffer a job of the run may take: the end of the window, or for a run
    // of dense signals (or of signals not through a batch yet) the end of the last batch published
    // whole, but at the end of the pass.
    quint64 TakeEndLocked(const Run& run) const;
    // Joins the idle run at i with its idle neighbours at the same position while the budget
    // allows.
    void MergeLocked(size_t i);
    // Expected bytes of the signals [first, end), none of them in a busy run.
    qint64 ExpectedLocked(int first, int end) const;
    void JobDone(SplitAndStore* job);
    bool BusyLocked() const;
    void WaitIdleLocked(std::unique_lock<std::mutex>& lock);
    // The signal's store-and-fold, made on first use.
    StoreAndFold& Open(Signal& signal);
    // Storage for a job's columns, kept from job to job (at most one per job running).
    std::unique_ptr<BitColumns> LendColumns();
    void ReturnColumns(std::unique_ptr<BitColumns> columns);

    SamplesBufferPool* m_buffers;
    StagedBlockWriter m_blocks;  // the jobs' blocks, to the file writer a batch at a time
    PipelineStatus* m_status;
    MemoryAccount* m_account;
    SpareStorage m_spare;  // the dense blocks' storage, handed from block to block
    std::vector<Signal> m_signals;
    JobTracker m_tracker;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<Run> m_runs;     // in signal order, covering every signal
    std::deque<Taken> m_window;  // buffers taken and not yet given back, oldest first
    std::vector<std::unique_ptr<BitColumns>> m_columns;  // column storage no job has
    quint64 m_windowStart = 0;   // sequence number of m_window.front()
    int m_running = 0;           // jobs started and not yet done
    int m_flushing = 0;          // flush jobs not yet done
    bool m_passEnded = false;    // no more buffers come: a batch published in part is whole
    bool m_stopping = false;
};
