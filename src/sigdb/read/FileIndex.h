#pragma once

#include "sigdb/read/BlockIndexEntry.h"
#include "sigdb/read/SignalValueRequest.h"

#include <QHash>

#include <memory>
#include <unordered_map>
#include <vector>

// The block index of one open database: per (folding level, signal) the blocks of the file in
// order of their start samples, with the position of the block last used so that stepping can
// cross block borders without a new search and several signals can be stepped in turn.
class FileIndex
{
public:
    using BlockList = std::vector<BlockIndexEntry>;

    FileIndex();
    ~FileIndex();
    FileIndex(const FileIndex &) = delete;
    FileIndex &operator=(const FileIndex &) = delete;

    static quint64 Key(quint32 id, quint8 level) { return (quint64(level) << 32) | id; }

    void Clear();
    BlockList *GetOrCreateList(quint32 id, quint8 level);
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
        const auto found = m_lists.find(Key(id, level));
        return found == m_lists.end() ? nullptr : found->second.get();
    }
    const BlockIndexEntry *FindBlock(const SignalValueRequest *request);
    void Select(const SignalValueRequest *request);
    const BlockIndexEntry *NextBlock();
    const BlockIndexEntry *PreviousBlock();

    // Calls f(id, level, list) for every list.
    template <typename F> void ForEachList(F f) const
    {
        for (const auto &entry : m_lists)
            f(quint32(entry.first & 0xFFFFFFFFu), quint8(entry.first >> 32), *entry.second);
    }
    qint64 BlockCount() const;
    void Dump() const;

private:
    std::unordered_map<quint64, std::unique_ptr<BlockList>> m_lists;
    QHash<quint32, quint8> m_maxLevel;
    QHash<quint64, qint32> m_positions;
    quint64 m_currentKey = ~quint64(0);
    BlockList *m_currentList = nullptr;
};
