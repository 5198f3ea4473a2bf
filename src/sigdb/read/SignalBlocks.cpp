/*
 * Keeps the decoded blocks of one signal in a map ordered by start sample, and steps through their
 * entries. AddBlock decodes and stores a block, while FindBlock and the MoveTo methods choose the
 * current one. Entry calls work inside the current block, so crossing its edge takes a MoveTo call
 * followed by FirstEntry or LastEntry. Each time a block becomes current it gets a fresh use
 * sequence, which CollectBlocks reports to whoever picks blocks to evict.
 */
#include "sigdb/read/SignalBlocks.h"

#include "sigdb/read/BlockDecoder.h"
#include "sigdb/read/BlockLoadRequest.h"
#include "sigdb/read/SignalDefinition.h"

SignalBlocks::SignalBlocks(const SignalDefinition *definition, BlockStorage *storage)
    : m_definition(definition), m_storage(storage)
{
}

SignalBlocks::~SignalBlocks() = default;

size_t SignalBlocks::AddBlock(const BlockLoadRequest *request)
{
    if (!m_definition || !request->decoder)
        return 0;
    const qint64 start = qint64(request->startSample);
    if (HasBlock(start))
        return 0;
    const quint32 width = m_definition->GetWidthInBits();
    std::unique_ptr<DecodedBlock> decoded(
        DecodedBlock::Create(request->decoder->ValueSize(width), request->count, m_storage));
    if (!decoded)
        return 0;
    BlockReadRequest read;
    read.buffer = request->buffer;
    read.count = request->count;
    read.width = width;
    read.startSample = request->startSample;
    read.target = decoded.get();
    // On failure the unique_ptr frees the half-filled block and the map stays unchanged.
    if (!request->decoder->Decode(&read))
        return 0;
    std::unique_ptr<CachedBlock> cached(new CachedBlock);
    cached->useSequence = CachedBlock::NextUseSequence();
    cached->block = std::move(decoded);
    const size_t bytes = cached->block->ByteSize();
    m_blocks.emplace(start, std::move(cached));
    return bytes;
}

void SignalBlocks::MakeCurrent(BlockMap::iterator it)
{
    // The iterator serves stepping to neighbours and the raw pointer marks whether any block is
    // current, so both must be set together.
    m_current = it;
    m_currentBlock = it->second.get();
    m_currentBlock->useSequence = CachedBlock::NextUseSequence();
}

bool SignalBlocks::FindBlock(qint64 sample)
{
    if (m_blocks.empty())
        return false;
    // upper_bound finds the first start above the sample, so the block wanted is one before it.
    // With starts 100, 200 and 300, sample 250 finds 300 and steps back to 200; sample 50 finds
    // 100, which is the first block and stays.
    auto it = m_blocks.upper_bound(sample);
    if (it != m_blocks.begin())
        --it;
    MakeCurrent(it);
    return true;
}

BlockEntry SignalBlocks::Locate(qint64 sample)
{
    if (!FindBlock(sample))
        return BlockEntry();
    return m_currentBlock->block->Locate(sample);
}

BlockEntry SignalBlocks::CurrentEntry() const
{
    return m_currentBlock ? m_currentBlock->block->Current() : BlockEntry();
}

BlockEntry SignalBlocks::FirstEntry()
{
    return m_currentBlock ? m_currentBlock->block->First() : BlockEntry();
}

BlockEntry SignalBlocks::LastEntry()
{
    return m_currentBlock ? m_currentBlock->block->Last() : BlockEntry();
}

BlockEntry SignalBlocks::PreviousEntry()
{
    if (m_currentBlock)
        return m_currentBlock->block->Previous();
    if (m_blocks.empty())
        return BlockEntry();
    // With no current block, stepping back begins at the last entry of the last cached block.
    MakeCurrent(std::prev(m_blocks.end()));
    return m_currentBlock->block->Last();
}

BlockEntry SignalBlocks::NextEntry()
{
    if (m_currentBlock)
        return m_currentBlock->block->Next();
    if (m_blocks.empty())
        return BlockEntry();
    MakeCurrent(m_blocks.begin());
    return m_currentBlock->block->First();
}

bool SignalBlocks::MoveToPreviousBlock()
{
    if (!m_currentBlock || m_current == m_blocks.begin())
        return false;
    // This is the neighbour among cached blocks only. The caller must have cached the adjacent
    // block of the file first, or the step would skip over it.
    MakeCurrent(std::prev(m_current));
    return true;
}

bool SignalBlocks::MoveToNextBlock()
{
    if (!m_currentBlock)
        return false;
    auto next = std::next(m_current);
    if (next == m_blocks.end())
        return false;
    MakeCurrent(next);
    return true;
}

void SignalBlocks::CollectBlocks(std::vector<EvictionCandidate> *out)
{
    for (const auto &entry : m_blocks)
        out->push_back(EvictionCandidate{entry.first, this, entry.second->useSequence,
                                         entry.second->block->ByteSize()});
}

size_t SignalBlocks::EvictBlock(qint64 startSample)
{
    auto it = m_blocks.find(startSample);
    // The current block must stay, since m_current and m_currentBlock still refer to it.
    if (it == m_blocks.end() || it->second.get() == m_currentBlock)
        return 0;
    // The size is read first because erasing destroys the block.
    const size_t bytes = it->second->block->ByteSize();
    m_blocks.erase(it);
    return bytes;
}
