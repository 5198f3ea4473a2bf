#include "sigdb/encode/StagedBlockWriter.h"

#include "sigdb/encode/MemoryAccount.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/SdfFileWriter.h"

#include <utility>

StagedBlockWriter::StagedBlockWriter(SdfFileWriter* writer, PipelineStatus* status, qint64 limit,
                                     MemoryAccount* account)
    : m_writer(writer)
    , m_status(status)
    , m_account(account)
    , m_maxBatches(qMax<qint64>(2, limit / kCollectBytes))
{
}

StagedBlockWriter::~StagedBlockWriter()
{
    WaitWritten();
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

StagedBlockWriter::Batch StagedBlockWriter::TakeBatch(qint64 bytes)
{
    Batch batch;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_spare.empty() && m_batches >= m_maxBatches) {
            // Back-pressure: the file takes the bytes slower than the jobs make them.
            if (!m_writing && !m_queue.empty()) {
                m_writing = true;
                WriteQueuedLocked(lock, m_maxBatches);
            } else {
                m_room.wait(lock);
            }
        }
        if (!m_spare.empty() && qint64(m_spare.back().bytes.capacity()) >= bytes) {
            batch = std::move(m_spare.back());
            m_spare.pop_back();
            return batch;
        }
        if (m_batches >= m_maxBatches) {
            // Only spare batches too small for the block: one of them makes room for it.
            batch = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            ++m_batches;
        }
    }
    batch.bytes = std::vector<quint8>();
    batch.bytes.reserve(size_t(qMax(bytes, kCollectBytes)));
    Count(batch);
    return batch;
}

void StagedBlockWriter::RecycleLocked(Batch& batch)
{
    batch.records.clear();
    batch.bytes.clear();
    if (batch.counted <= 2 * kCollectBytes) {
        m_spare.push_back(std::move(batch));
    } else {
        // An outsized batch (of one large block) is not kept.
        --m_batches;
        if (m_account)
            m_account->Add(-batch.counted);
    }
    batch = Batch();
    m_room.notify_all();
}

int StagedBlockWriter::WriteBlock(BlockRecord& block)
{
    if (m_status->Failed() || block.length < 0 || (block.length > 0 && !block.bytes))
        return -1;
    Batch& batch = ThreadBatch();
    const size_t length = size_t(block.length);
    if (qint64(length) >= kDirectBytes) {
        // A dense signal's block goes to the file from where it was built, without the copy,
        // when every block queued before it is in the file already and no one is writing.
        if (!batch.records.empty())
            HandOver(batch);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_writing && m_queue.empty()) {
            m_writing = true;
            lock.unlock();
            if (!m_status->Failed() && m_writer->WriteBlocks(&block, 1) != 0)
                m_status->Fail();
            lock.lock();
            // What was queued meanwhile, a share as after a hand-over.
            WriteQueuedLocked(lock, m_maxBatches / 2 + 1);
            return m_status->Failed() ? -1 : 0;
        }
    }
    if (!batch.records.empty() && batch.bytes.size() + length > batch.bytes.capacity())
        HandOver(batch);
    if (batch.bytes.size() + length > batch.bytes.capacity()) {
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
    if (m_writing)
        return;  // the thread writing takes it
    m_writing = true;
    // A share of the batches, then back to this thread's own work.
    WriteQueuedLocked(lock, m_maxBatches / 2 + 1);
}

void StagedBlockWriter::WriteQueuedLocked(std::unique_lock<std::mutex>& lock, qint64 most)
{
    for (qint64 written = 0; written < most && !m_queue.empty(); ++written) {
        Batch batch = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        if (!m_status->Failed() &&
            m_writer->WriteBlocks(batch.records.data(), int(batch.records.size())) != 0)
            m_status->Fail();
        lock.lock();
        RecycleLocked(batch);
    }
    m_writing = false;
    m_room.notify_all();
}

void StagedBlockWriter::WaitWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_writing || !m_queue.empty()) {
        if (!m_writing) {
            m_writing = true;
            WriteQueuedLocked(lock, qint64(m_queue.size()));
        } else {
            m_room.wait(lock);
        }
    }
}
