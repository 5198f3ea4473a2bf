#pragma once

#include "sigdb/read/BlockEntry.h"
#include "sigdb/read/CachedBlock.h"

#include <map>
#include <memory>
#include <vector>

class BlockStorage;
class SignalDefinition;
struct BlockLoadRequest;

// The cached blocks of one (folding level, signal), ordered by start sample, with the current
// block and its cursor for stepping.
class SignalBlocks
{
public:
    struct EvictionCandidate
    {
        qint64 startSample;
        SignalBlocks *store;
        quint32 useSequence;
        size_t byteSize;
    };

    // Blocks take their memory from the storage when one is given (it must outlive the store).
    explicit SignalBlocks(const SignalDefinition *definition, BlockStorage *storage = nullptr);
    ~SignalBlocks();
    SignalBlocks(const SignalBlocks &) = delete;
    SignalBlocks &operator=(const SignalBlocks &) = delete;

    const SignalDefinition *Definition() const { return m_definition; }

    // Decodes the block and enters it under its start sample; the bytes it takes, 0 on failure
    // (also when a block with that start is cached already).
    size_t AddBlock(const BlockLoadRequest *request);
    bool HasBlock(qint64 startSample) const { return m_blocks.count(startSample) != 0; }
    // The cached block with the greatest start not above the sample (the first when the sample
    // precedes them all) becomes current.
    bool FindBlock(qint64 sample);
    BlockEntry Locate(qint64 sample);

    BlockEntry CurrentEntry() const;
    BlockEntry FirstEntry();
    BlockEntry LastEntry();
    BlockEntry PreviousEntry();
    BlockEntry NextEntry();
    // The current block's entries from its cursor on (DecodedBlock::TakeRest).
    BlockRun TakeRest() { return m_currentBlock ? m_currentBlock->block->TakeRest() : BlockRun(); }
    bool MoveToPreviousBlock();
    bool MoveToNextBlock();

    // No block is current any more (and none is kept from eviction for it).
    void ForgetPosition() { m_currentBlock = nullptr; }

    void CollectBlocks(std::vector<EvictionCandidate> *out);
    // Drops the block unless it is the current one; the bytes freed.
    size_t EvictBlock(qint64 startSample);
    int BlockCount() const { return int(m_blocks.size()); }

private:
    // The block becomes current, and the most recently used.
    void MakeCurrent(std::map<qint64, std::unique_ptr<CachedBlock>>::iterator it);

    using BlockMap = std::map<qint64, std::unique_ptr<CachedBlock>>;

    const SignalDefinition *m_definition;
    BlockStorage *m_storage;
    BlockMap m_blocks;
    BlockMap::iterator m_current; // valid while m_currentBlock is set
    CachedBlock *m_currentBlock = nullptr;
};
