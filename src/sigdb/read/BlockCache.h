#pragma once

#include "sigdb/read/BlockEntry.h"
#include "sigdb/read/BlockStorage.h"

#include <QHash>

class SignalBlocks;
class SignalTable;
struct BlockLoadRequest;
struct SignalValueRequest;

// The decoded blocks of every (folding level, signal) of one database. Unless kept, it holds about
// 16 MiB: every 129th load checks the size and evicts the least recently used blocks (loaded,
// searched or stepped into longest ago) down to below 15 MiB, never the block a store is
// positioned on (after ForgetPositions, none is). A cache given a budget of its own (one of
// several readers of the same file sharing one) checks at every load instead and holds at most
// the budget and the block just loaded, evicting down to below 15/16 of it.
//
// The blocks' memory comes from a storage of the cache's own (BlockStorage): memory an evicted
// block leaves is what the next blocks use. It keeps a quarter more than the cache's size: a
// batch read with keep set (a row of the viewer) holds more than that until it ends and the trim
// frees it again, and the next batch reuses those pages instead of mapping new ones.
class BlockCache
{
public:
    static constexpr size_t kTrimAbove = 0xFFFFFF;
    static constexpr size_t kTrimTo = 0xF00000;
    static constexpr int kLoadsPerTrim = 128;

    explicit BlockCache(SignalTable *table);
    ~BlockCache();
    BlockCache(const BlockCache &) = delete;
    BlockCache &operator=(const BlockCache &) = delete;

    static quint64 Key(quint32 id, quint32 level) { return (quint64(level) << 32) | id; }

    bool HasBlock(const BlockLoadRequest *request) const;
    bool AddBlock(const BlockLoadRequest *request);
    void SelectStore(const SignalValueRequest *request);
    bool FindEntry(const SignalValueRequest *request, BlockEntry *entry);
    BlockEntry CurrentEntry() const;
    BlockEntry FirstEntry();
    BlockEntry LastEntry();
    BlockEntry PreviousEntry();
    BlockEntry NextEntry();
    BlockRun TakeRest();
    bool MoveToPreviousBlock();
    bool MoveToNextBlock();
    // Every store forgets its current block: all blocks may go at the next trim.
    void ForgetPositions();
    void SetKeep(bool keep);
    // 0: the default (16 MiB, checked every 129th load).
    void SetBudget(size_t bytes);
    size_t Budget() const { return m_budget; }
    bool GetKeep() const { return m_keep; }
    size_t TotalBytes() const { return m_totalBytes; }
    void Trim();

    const BlockStorage &Storage() const { return m_storage; }

private:
    size_t Limit() const { return m_budget != 0 ? m_budget : kTrimAbove; }
    static size_t StorageLimit(size_t limit) { return limit + limit / 4; }

    SignalTable *m_table;
    // Before the stores: their blocks give their memory back to it.
    BlockStorage m_storage;
    QHash<quint64, SignalBlocks *> m_stores;
    SignalBlocks *m_current = nullptr;
    bool m_keep = false;
    qint32 m_loadsSinceTrim = 0;
    size_t m_totalBytes = 0;
    size_t m_budget = 0;
};
