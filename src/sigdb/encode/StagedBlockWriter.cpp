#include "sigdb/encode/StagedBlockWriter.h"

#include "sigdb/encode/MemoryAccount.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SpareStorage.h"
#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/SdfFileWriter.h"

#include <utility>

StagedBlockWriter::StagedBlockWriter(SdfFileWriter* writer, PipelineStatus* status, qint64 limit,
                                     MemoryAccount* account)
    : m_writer(writer)
    , m_status(status)
    , m_account(account)
    , m_limit(qMax<qint64>(2 * kCollectBytes, limit))
{
    m_thread = std::thread([this] { Run(); });
}

StagedBlockWriter::~StagedBlockWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_one();
    m_thread.join();
    for (Batch& batch : m_spare) {
        if (m_account)
            m_account->Add(-batch.counted);
    }
}

StagedBlockWriter::Batch& StagedBlockWriter::ThreadBatch()
{
    thread_local Collected collected;
    if (collected.owner != this) {
        // Only after the other pipeline's work queued its blocks (see the class comment).
        collected.batch = Batch();
        collected.owner = this;
    }
    return collected.batch;
}

void StagedBlockWriter::Count(Batch& batch)
{
    const qint64 capacity = qint64(batch.bytes.capacity());
    if (m_account && capacity != batch.counted)
        m_account->Add(capacity - batch.counted);
    batch.counted = capacity;
}

void StagedBlockWriter::WaitRoomLocked(std::unique_lock<std::mutex>& lock, qint64 bytes)
{
    while (m_held > 0 && m_held + bytes > m_limit) {
        if (!m_spare.empty()) {
            // Storage kept for batches makes room for what is needed now.
            Batch dropped = std::move(m_spare.back());
            m_spare.pop_back();
            m_spareBytes -= dropped.counted;
            m_held -= dropped.counted;
            if (m_account)
                m_account->Add(-dropped.counted);
            continue;
        }
        // Back-pressure: the file takes the bytes slower than the jobs make them.
        ++m_roomWaiters;
        m_room.wait(lock);
        --m_roomWaiters;
        // The wake-up came (or a spurious one: the pending one still comes). While there is room
        // for more, the next waiter is woken from here, off the writing thread.
        m_wakePending = false;
        WakeRoomWaiterLocked();
    }
}

StagedBlockWriter::Batch StagedBlockWriter::TakeBatch(qint64 bytes)
{
    const qint64 wanted = qMax(bytes, kCollectBytes);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_spare.empty() && qint64(m_spare.back().bytes.capacity()) >= bytes) {
            Batch batch = std::move(m_spare.back());
            m_spare.pop_back();
            m_spareBytes -= batch.counted;
            return batch;
        }
        WaitRoomLocked(lock, wanted);
        m_held += wanted;
    }
    Batch batch;
    batch.bytes.reserve(size_t(wanted));
    // Held against the limit as asked for, reported as the storage taken.
    batch.counted = wanted;
    if (m_account)
        m_account->Add(wanted);
    Count(batch);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held += batch.counted - wanted;
    }
    return batch;
}

void StagedBlockWriter::RecycleLocked(Batch& batch)
{
    if (batch.owned) {
        m_held -= batch.counted;
        if (m_account)
            m_account->Add(-batch.counted);
        batch.spare->Give(batch.owned, batch.counted);
    } else if (batch.counted > 0 && batch.counted <= 2 * kCollectBytes) {
        batch.records.clear();
        batch.bytes.clear();
        m_spareBytes += batch.counted;
        m_spare.push_back(std::move(batch));
    } else if (batch.counted > 0) {
        // An outsized batch (of one large block) is not kept.
        m_held -= batch.counted;
        if (m_account)
            m_account->Add(-batch.counted);
    }
    batch = Batch();
    WakeRoomWaiterLocked();
}

void StagedBlockWriter::WakeRoomWaiterLocked()
{
    // Waking a thread costs the writing thread about as much as writing a block: a waiter is
    // woken once a quarter of the limit is free (spare batches count as free), or when the queue
    // ran dry, and only one at a time; each one woken wakes the next while that still holds.
    if (m_roomWaiters > 0 && !m_wakePending &&
        (m_queue.empty() || m_limit - m_held + m_spareBytes >= m_limit / 4)) {
        m_wakePending = true;
        m_room.notify_one();
    }
}

int StagedBlockWriter::WriteBlock(BlockRecord& block)
{
    if (m_status->Failed() || block.length < 0 || (block.length > 0 && !block.bytes))
        return -1;
    Batch& batch = ThreadBatch();
    const size_t length = size_t(block.length);
    if (!batch.records.empty() && batch.bytes.size() + length > batch.bytes.capacity())
        HandOver(batch);
    if (batch.records.empty() && batch.bytes.capacity() < length) {
        if (batch.counted > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            RecycleLocked(batch);
        }
        batch = TakeBatch(block.length);
    }
    // Within the capacity: the bytes of the blocks before stay where they are.
    const size_t at = batch.bytes.size();
    if (length > 0)
        batch.bytes.insert(batch.bytes.end(), block.bytes, block.bytes + length);
    batch.records.push_back(block);
    batch.records.back().bytes = batch.bytes.data() + at;
    if (qint64(batch.bytes.size()) >= kCollectBytes)
        HandOver(batch);
    return m_status->Failed() ? -1 : 0;
}

int StagedBlockWriter::HandOverBlock(BlockRecord& block, quint8* storage, qint64 capacity,
                                     SpareStorage* spare)
{
    if (m_status->Failed() || block.length < 0 || (block.length > 0 && !block.bytes)) {
        spare->Give(storage, capacity);
        return -1;
    }
    // The calling thread's blocks stay in the order it finished them.
    WriteCollected();
    Batch owned;
    owned.records.push_back(block);
    owned.owned = storage;
    owned.spare = spare;
    owned.counted = capacity;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        WaitRoomLocked(lock, capacity);
        m_held += capacity;
    }
    if (m_account)
        m_account->Add(capacity);
    HandOver(owned);
    return m_status->Failed() ? -1 : 0;
}

void StagedBlockWriter::WriteCollected()
{
    Batch& batch = ThreadBatch();
    if (!batch.records.empty())
        HandOver(batch);
}

void StagedBlockWriter::HandOver(Batch& batch)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_status->Failed()) {
        RecycleLocked(batch);
        return;
    }
    m_queue.push_back(std::move(batch));
    batch = Batch();
    if (m_idle)
        m_work.notify_one();
}

void StagedBlockWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            if (m_stop)
                return;
            m_idle = true;
            m_work.wait(lock);
            m_idle = false;
            continue;
        }
        // Batches waiting together go to the file in one call, so that its writes gather the
        // blocks of several jobs. Not while the limit is small (one encoder job): the job then
        // waits for each batch to come back, and a batch held for the next one kept it waiting
        // longer than the gathered write saved.
        const bool gather = m_limit >= 8 * SdfFileWriter::kGatherBytes;
        qint64 bytes = 0;
        do {
            Batch& next = m_queue.front();
            bytes += next.owned ? next.records.front().length : qint64(next.bytes.size());
            m_taken.push_back(std::move(next));
            m_queue.pop_front();
        } while (gather && !m_queue.empty() && bytes < SdfFileWriter::kGatherBytes);
        m_writing = true;
        lock.unlock();
        BlockRecord* records = m_taken.front().records.data();
        int count = int(m_taken.front().records.size());
        if (m_taken.size() > 1) {
            m_gathered.clear();
            for (const Batch& batch : m_taken)
                m_gathered.insert(m_gathered.end(), batch.records.begin(), batch.records.end());
            records = m_gathered.data();
            count = int(m_gathered.size());
        }
        if (!m_status->Failed() && m_writer->WriteBlocks(records, count) != 0)
            m_status->Fail();
        lock.lock();
        m_writing = false;
        for (Batch& batch : m_taken)
            RecycleLocked(batch);
        m_taken.clear();
        if (m_queue.empty())
            m_written.notify_all();
    }
}

void StagedBlockWriter::WaitWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}
