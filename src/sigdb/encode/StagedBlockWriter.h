#pragma once

#include "sigdb/write/BlockWriter.h"

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class MemoryAccount;
class PipelineStatus;
class SdfFileWriter;
class SpareStorage;
struct BlockRecord;

// Stands between the encoder's jobs and the file writer. A thread of its own writes the blocks
// to the file, in the order they were handed over, while the jobs go on encoding: the file takes
// one writer at a time, and a job that wrote for the others held up its own work and handed the
// writing on at every turn. Each job copies the small blocks it finishes into a batch of its own
// and hands over full batches; a large block is handed over in the storage it was built in, which
// goes back to the spare storage once the block is in the file. What is handed over and not yet
// written (batches filled, queued or spare, and handed-over storage) stays within a limit of
// bytes: a job that needs more waits until the file has taken enough, so the memory held stays
// bounded however slowly the file takes the blocks. Every job queues what it collected with
// WriteCollected before it is done with its work; a failed write marks the pipeline failed.
class StagedBlockWriter : public BlockWriter
{
public:
    // Bytes of a batch: a job hands over its batch once it holds this many, or when the next
    // block would not fit.
    static constexpr qint64 kCollectBytes = 1024 * 1024;
    // A block of at least this many bytes is handed over in its own storage when it has storage
    // of its own (HandOverBlock).
    static constexpr qint64 kDirectBytes = kCollectBytes / 8;

    // limit: bytes of batches and handed-over storage that may be held at once (at least two
    // batches). Their storage is reported to the account when one is given.
    StagedBlockWriter(SdfFileWriter* writer, PipelineStatus* status, qint64 limit,
                      MemoryAccount* account = nullptr);
    // Writes what is still queued and stops the writing thread.
    ~StagedBlockWriter() override;
    StagedBlockWriter(const StagedBlockWriter&) = delete;
    StagedBlockWriter& operator=(const StagedBlockWriter&) = delete;

    // Copies the block into the calling thread's batch; 0, or -1 once the pipeline has failed.
    int WriteBlock(BlockRecord& block) override;
    // Hands the block over without a copy: its bytes lie in `storage` (capacity bytes, from
    // spare), which the writer gives back to spare once the block is in the file (or the
    // pipeline failed). Queued after the blocks the calling thread collected before. 0, or -1
    // once the pipeline has failed (the storage went back then too).
    int HandOverBlock(BlockRecord& block, quint8* storage, qint64 capacity, SpareStorage* spare);
    // Queues the blocks the calling thread collected, after those it queued before.
    void WriteCollected();
    // Returns once every block queued is in the file (or the pipeline failed).
    void WaitWritten();

private:
    struct Batch
    {
        std::vector<BlockRecord> records;
        std::vector<quint8> bytes;
        qint64 counted = 0;  // storage reported to the account and held against the limit
        // A block handed over in storage of its own (records holds that one block).
        quint8* owned = nullptr;
        SpareStorage* spare = nullptr;
    };
    // The batch the calling thread is filling, and the writer it is for. A thread works for one
    // pipeline at a time and queues what it collected before it takes other work.
    struct Collected
    {
        const StagedBlockWriter* owner = nullptr;
        Batch batch;
    };
    // The calling thread's batch for this writer: empty, or holding at least one block.
    Batch& ThreadBatch();

    // Waits until bytes more may be held: room under the limit (spare batches are let go for
    // it), or nothing held at all. Under the lock.
    void WaitRoomLocked(std::unique_lock<std::mutex>& lock, qint64 bytes);
    // A batch with room for at least bytes: a spare one, or a new one within the limit.
    Batch TakeBatch(qint64 bytes);
    // Empties a written (or dropped) batch: keeps its storage for TakeBatch (an outsized one is
    // freed), gives handed-over storage back to its spare. Under the lock.
    void RecycleLocked(Batch& batch);
    // Wakes one thread waiting for room when there is room to speak of and no wake-up is on its
    // way. Under the lock.
    void WakeRoomWaiterLocked();
    // Queues the batch for the writing thread.
    void HandOver(Batch& batch);
    void Run();
    void Count(Batch& batch);

    SdfFileWriter* m_writer;
    PipelineStatus* m_status;
    MemoryAccount* m_account;
    const qint64 m_limit;

    std::mutex m_mutex;
    std::condition_variable m_room;     // storage came back
    std::condition_variable m_work;     // a batch was queued, or the thread is to stop
    std::condition_variable m_written;  // the queue ran dry
    std::deque<Batch> m_queue;
    std::vector<Batch> m_taken;              // the batches being written (writing thread only)
    std::vector<BlockRecord> m_gathered;     // and their blocks, when there are several
    std::vector<Batch> m_spare;  // empty batches kept for their storage
    qint64 m_held = 0;           // bytes counted by batches that exist and handed-over storage
    qint64 m_spareBytes = 0;     // of which the spare batches
    int m_roomWaiters = 0;
    bool m_wakePending = false;  // a waiter was woken and has not run yet
    bool m_writing = false;      // the thread is writing a batch
    bool m_idle = false;         // the thread waits for work
    bool m_stop = false;
    std::thread m_thread;
};
