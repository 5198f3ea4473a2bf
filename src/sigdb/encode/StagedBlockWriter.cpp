#include "sigdb/encode/StagedBlockWriter.h"

#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/SdfFileWriter.h"

#include <cstring>
#include <vector>

namespace {
// The blocks one thread collected: their records and their bytes back to back. A thread works for
// one pipeline at a time and writes what it collected before it takes other work.
struct Collected
{
    StagedBlockWriter* owner = nullptr;
    std::vector<BlockRecord> records;
    std::vector<qint64> offsets;
    std::vector<quint8> bytes;
};

// Offset of a block whose bytes were not copied (its record points at them).
constexpr qint64 kOwnBytes = -1;

Collected& ThreadCollected()
{
    thread_local Collected collected;
    return collected;
}
} // namespace

StagedBlockWriter::StagedBlockWriter(SdfFileWriter* writer, PipelineStatus* status)
    : m_writer(writer)
    , m_status(status)
{
}

int StagedBlockWriter::WriteBlock(BlockRecord& block)
{
    if (m_status->Failed() || block.length < 0 || (block.length > 0 && !block.bytes))
        return -1;
    Collected& collected = ThreadCollected();
    if (collected.owner != this) {
        // Only after the other pipeline's work wrote its blocks (see the class comment).
        collected.records.clear();
        collected.offsets.clear();
        collected.bytes.clear();
        collected.owner = this;
    }
    if (block.length >= kDirectBytes) {
        // A dense signal's block: copying it would cost as much as writing it. It goes after the
        // blocks collected before it, in the same call to the file writer.
        collected.records.push_back(block);
        collected.offsets.push_back(kOwnBytes);
        WriteCollected();
        return m_status->Failed() ? -1 : 0;
    }
    const qint64 at = qint64(collected.bytes.size());
    if (block.length > 0)
        collected.bytes.insert(collected.bytes.end(), block.bytes, block.bytes + block.length);
    collected.records.push_back(block);
    collected.offsets.push_back(at);
    if (qint64(collected.bytes.size()) >= kCollectBytes)
        WriteCollected();
    return 0;
}

void StagedBlockWriter::WriteCollected()
{
    Collected& collected = ThreadCollected();
    if (collected.owner != this || collected.records.empty())
        return;
    for (size_t i = 0; i < collected.records.size(); ++i) {
        if (collected.offsets[i] != kOwnBytes)
            collected.records[i].bytes = collected.bytes.data() + collected.offsets[i];
    }
    const int result = m_status->Failed()
                           ? -1
                           : m_writer->WriteBlocks(collected.records.data(),
                                                   int(collected.records.size()));
    if (result != 0)
        m_status->Fail();
    collected.records.clear();
    collected.offsets.clear();
    collected.bytes.clear();
}
