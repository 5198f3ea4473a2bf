#pragma once

#include "sigdb/read/BlockIndexEntry.h"
#include "sigdb/read/SignalValueRequest.h"

#include <QHash>

#include <memory>
#include <unordered_map>
#include <vector>

// The blocks of every (folding level, signal) of one file, and each signal's highest level.
struct FileIndexLists
{
    std::unordered_map<quint64, std::unique_ptr<std::vector<BlockIndexEntry>>> lists;
    QHash<quint32, quint8> maxLevel;
};

// The block index of one open database: per (folding level, signal) the blocks of the file in
// order of their start samples, with the position of the block last used so that stepping can
// cross block borders without a new search and several signals can be stepped in turn.
//
// The lists themselves grow with the file (24 bytes a block) and never change once it is read, so
// other readers of the same file may take them over (Share, Adopt) instead of building copies of
// their own; each index keeps its own positions. Lists that were shared or adopted are read-only:
// GetOrCreateList gives null and the other changes do nothing until Clear starts new ones.
class FileIndex
{
public:
    using BlockList = std::vector<BlockIndexEntry>;
    using Lists = FileIndexLists;

    FileIndex();
    ~FileIndex();
    FileIndex(const FileIndex &) = delete;
    FileIndex &operator=(const FileIndex &) = delete;

    static quint64 Key(quint32 id, quint8 level) { return (quint64(level) << 32) | id; }

    void Clear();
    // The lists, from now on read-only here too, for another index to adopt.
    std::shared_ptr<const Lists> Share();
    // Reads the lists of another index of the same file from now on (positions start afresh).
    void Adopt(std::shared_ptr<const Lists> lists);
    bool IsAdopted() const { return m_writable == nullptr; }
    // Null when the lists are read-only.
    BlockList *GetOrCreateList(quint32 id, quint8 level);
    // While the lists are adopted: the file read lists count blocks for (signal, level); whether
    // the adopted lists hold exactly the blocks counted since they were adopted.
    void CountBlocks(quint32 id, quint8 level, quint64 count);
    bool MatchesCounted() const;
    // Sorts every list by start sample, keeping the file order of equal starts.
    void SortLists();
    bool HasSignal(quint32 id) const;
    void Finalise();
    // Gives every block the bytes from its offset to the next block's offset (or to the end of
    // the file): a block's entries lie within them unless the file is damaged.
    void MeasureSpans(quint64 fileSize);
    quint8 GetMaxFoldingLevel(quint32 id) const;

    // The blocks of (signal, level) by start sample, null when there are none; valid until Clear.
    const BlockList *List(quint32 id, quint8 level) const
    {
        const auto found = m_lists->lists.find(Key(id, level));
        return found == m_lists->lists.end() ? nullptr : found->second.get();
    }
    const BlockIndexEntry *FindBlock(const SignalValueRequest *request);
    void Select(const SignalValueRequest *request);
    // Forgets the block last used of every list.
    void ForgetPositions();
    const BlockIndexEntry *NextBlock();
    const BlockIndexEntry *PreviousBlock();

    // Calls f(id, level, list) for every list.
    template <typename F> void ForEachList(F f) const
    {
        for (const auto &entry : m_lists->lists)
            f(quint32(entry.first & 0xFFFFFFFFu), quint8(entry.first >> 32), *entry.second);
    }
    qint64 BlockCount() const;
    void Dump() const;

private:
    std::shared_ptr<const Lists> m_lists;
    // The same lists while this index builds them alone, else null.
    Lists *m_writable = nullptr;
    QHash<quint64, quint64> m_counted;
    QHash<quint64, qint32> m_positions;
    quint64 m_currentKey = ~quint64(0);
    const BlockList *m_currentList = nullptr;
};
