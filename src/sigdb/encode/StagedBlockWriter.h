#pragma once

#include "sigdb/write/BlockWriter.h"

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class MemoryAccount;
class PipelineStatus;
class SdfFileWriter;
struct BlockRecord;

// Stands between the encoder's jobs and the file writer. Each thread copies the blocks it
// finishes into a batch of its own and queues full batches for the file. One thread at a time
// writes the queue, in the order the batches came, a batch in one call: whichever queued a batch
// while no one was writing. The others go on encoding instead of waiting for the file, and the
// writing thread stops after a share of batches so that its own job goes on too. The batches
// (filled, queued or spare) are a fixed number: a thread that needs one while all are taken
// writes the queue itself, or waits for the thread writing, so the memory held stays bounded
// however slowly the file takes the blocks. Every thread queues what it collected with
// WriteCollected before it is done with its work; a failed write marks the pipeline failed.
class StagedBlockWriter : public BlockWriter
{
public:
    // Bytes of a batch: a thread queues its batch once it holds this many, or when the next
    // block would not fit.
    static constexpr qint64 kCollectBytes = 1024 * 1024;
    // A block of at least this many bytes is written straight from the caller's storage while
    // nothing is queued before it and no one is writing.
    static constexpr qint64 kDirectBytes = kCollectBytes / 8;

    // limit: bytes of the batches that may exist at once (at least two batches). Their storage
    // is reported to the account when one is given.
    StagedBlockWriter(SdfFileWriter* writer, PipelineStatus* status, qint64 limit,
                      MemoryAccount* account = nullptr);
    // Writes what is still queued.
    ~StagedBlockWriter() override;
    StagedBlockWriter(const StagedBlockWriter&) = delete;
    StagedBlockWriter& operator=(const StagedBlockWriter&) = delete;

    // Copies the block into the calling thread's batch; 0, or -1 once the pipeline has failed.
    int WriteBlock(BlockRecord& block) override;
    // Queues the blocks the calling thread collected, after those it queued before.
    void WriteCollected();
    // Returns once every block queued is in the file (or the pipeline failed); writes what no
    // other thread is writing.
    void WaitWritten();

private:
    struct Batch
    {
        std::vector<BlockRecord> records;
        std::vector<quint8> bytes;
        qint64 counted = 0;  // storage reported to the account
    };
    // The batch the calling thread is filling, and the writer it is for. A thread works for one
    // pipeline at a time and queues what it collected before it takes other work.
    struct Collected
    {
        const StagedBlockWriter* owner = nullptr;
        Batch batch;
    };
    // The calling thread's batch for this writer.
    Batch& ThreadBatch();

    // A batch with room for at least bytes: a spare one, or a new one while fewer than the most
    // exist; else writes the queue, or waits until a batch comes back.
    Batch TakeBatch(qint64 bytes);
    // Empties the batch and keeps it for TakeBatch (an outsized one is freed). Under the lock.
    void RecycleLocked(Batch& batch);
    // Queues the batch, and writes the queue when no other thread is writing it.
    void HandOver(Batch& batch);
    // Writes up to `most` queued batches in the calling thread (the lock is let go while the file
    // takes them); the caller has claimed the writing. Lets the writing go again.
    void WriteQueuedLocked(std::unique_lock<std::mutex>& lock, qint64 most);
    void Count(Batch& batch);

    SdfFileWriter* m_writer;
    PipelineStatus* m_status;
    MemoryAccount* m_account;
    const qint64 m_maxBatches;

    std::mutex m_mutex;
    std::condition_variable m_room;  // a batch came back, or the writing was let go
    std::deque<Batch> m_queue;
    std::vector<Batch> m_spare;  // empty batches kept for their storage
    qint64 m_batches = 0;        // batches that exist: spare, filled, queued or being written
    bool m_writing = false;      // a thread is writing the queue
};
