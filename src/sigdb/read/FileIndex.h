#pragma once

#include "sigdb/read/BlockIndexEntry.h"
#include "sigdb/read/SignalValueRequest.h"

#include <QHash>

#include <memory>
#include <unordered_map>
#include <vector>

class FileBuffer;

// The block lists of one file: per (folding level, signal) its blocks by start sample, and each
// signal's highest level.
//
// A list read from a single index record in the writer's order (ascending starts) stays in the
// file: only every page's first start and where its triple stands are kept (half a byte a block),
// and the triples of a page are read again when it is needed. Lists of at most a quarter page of
// blocks (many signals of a short capture: a page read for each would cost more than they take),
// lists made in memory, and lists of several records or out of order are kept whole and sorted
// (resident).
struct FileIndexLists
{
    struct Mark
    {
        quint64 start;
        quint64 position;
    };

    struct List
    {
        // Blocks of a list in the file; a resident list has its vector's.
        quint64 blocks = 0;
        // The list's pages: marks[firstMark] on, one per pageBlocks blocks.
        size_t firstMark = 0;
        // The file position after its record's last triple.
        quint64 end = 0;
        // The least of (file size - offset) / count over its blocks: a block of entries of v bytes
        // each fits the file when v + 1 is not above it.
        quint64 room = ~quint64(0);
        std::unique_ptr<std::vector<BlockIndexEntry>> resident;

        quint64 Blocks() const { return resident ? quint64(resident->size()) : blocks; }
    };

    std::unordered_map<quint64, List> lists;
    std::vector<Mark> marks;
    QHash<quint32, quint8> maxLevel;
    quint32 pageBlocks = 32;
    // The file's number of samples: where the last block of a list ends.
    quint64 sampleCount = 0;
};

// The block index of one open database: per (folding level, signal) the blocks of the file in
// order of their start samples, with the position of the block last used so that stepping can
// cross block borders without a new search and several signals can be stepped in turn.
//
// Its memory does not grow with the file: lists that stay in the file are read a page of blocks
// at a time, through a bounded cache of pages of this index, from the file buffer given by
// SetFile (the reader's, which must outlive its use or be unset). Blocks are handed out as
// copies, valid until the next call on the index.
//
// The lists never change once the file is read, so other readers of the same file may take them
// over (Share, Adopt) instead of reading them again; each index keeps its own positions and pages.
// Lists that were shared or adopted are read-only: GetOrCreateList gives null and the other
// changes do nothing until Clear starts new ones.
class FileIndex
{
public:
    using BlockList = std::vector<BlockIndexEntry>;
    using Lists = FileIndexLists;

    static constexpr quint32 DefaultPageBlocks = 32;
    static constexpr size_t CachedPages = 512;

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
    // Where pages of lists in the file are read from (null: nowhere).
    void SetFile(FileBuffer *file);
    // Blocks a page holds in lists read from now on (at least 1).
    void SetPageBlocks(quint32 blocks);

    // A list kept in memory, to be filled by the caller; null when the lists are read-only or
    // (level, id) is a list in the file.
    BlockList *GetOrCreateList(quint32 id, quint8 level);
    // The index records of a file, read one after another: `blocks` triples of (signal, level)
    // start at `position`; each is added with the position it stands at; the record ends at `end`.
    // While the lists are adopted, the blocks are counted instead (CountBlocks).
    void BeginRecord(quint32 id, quint8 level, quint64 position, quint64 blocks);
    // While the lists are adopted: where the record just begun ends when an adopted list was read
    // from that very record (the same blocks at the same place: it need not be read), else 0.
    quint64 KnownRecordEnd() const { return m_knownEnd; }
    void AddBlock(quint64 position, quint64 offset, quint64 start, quint32 count);
    void EndRecord(quint64 end);
    // While the lists are adopted: the file read lists count blocks for (signal, level); whether
    // the adopted lists hold exactly the blocks counted since they were adopted, and the lists
    // that stay in the file have their one record, with its pages, where the file read has it.
    void CountBlocks(quint32 id, quint8 level, quint64 count);
    bool MatchesCounted() const;
    // Sorts every list kept in memory by start sample, keeping the file order of equal starts;
    // lists of several records, or out of order, are read whole into memory first. False when
    // one cannot be read.
    bool SortLists();
    bool HasSignal(quint32 id) const;
    // Whether every block fits a file of fileSize bytes with room for its entries, each at least a
    // one-byte time offset and a value of valueSize(id, level) bytes.
    template <typename F> bool BlocksFit(quint64 fileSize, F valueSize) const;
    void Finalise();
    // The file's number of samples, for the last block of each list.
    void SetSampleCount(quint64 samples);
    quint8 GetMaxFoldingLevel(quint32 id) const;

    // The number of blocks of (signal, level), -1 when there is no list.
    qint64 ListSize(quint32 id, quint8 level) const;
    // Block i of (signal, level); false when there is none or it cannot be read.
    bool GetBlock(quint32 id, quint8 level, quint64 i, BlockIndexEntry *out);
    // The block a search for the sample lands on (FindBlock's rule) without moving any position;
    // -1 when there is none or it cannot be read.
    qint64 Search(quint32 id, quint8 level, quint64 sample);

    const BlockIndexEntry *FindBlock(const SignalValueRequest *request);
    void Select(const SignalValueRequest *request);
    // Forgets the block last used of every list.
    void ForgetPositions();
    const BlockIndexEntry *NextBlock();
    const BlockIndexEntry *PreviousBlock();

    qint64 BlockCount() const;
    void Dump();

private:
    using List = Lists::List;
    struct Page
    {
        size_t mark = ~size_t(0);
        quint64 used = 0;
        BlockList blocks;
    };
    // Per list being read: its further records and whether its starts ascend.
    struct Reading
    {
        quint64 begin = 0;
        std::vector<std::pair<quint64, quint64>> more;
        quint64 lastStart = 0;
        bool ordered = true;
    };

    const List *FindList(quint64 key) const;
    bool Fetch(const List &list, quint64 i, BlockIndexEntry *out);
    qint64 Search(const List &list, quint64 sample);
    // The blocks of a page of a list in the file, null when they cannot be read.
    const BlockList *LoadPage(const List &list, quint64 page);
    // Reads `blocks` triples at position into out; false when they cannot be read.
    bool ReadTriples(quint64 position, quint64 end, quint64 blocks, BlockList *out);
    void ResetReading();

    std::shared_ptr<const Lists> m_lists;
    // The same lists while this index builds them alone, else null.
    Lists *m_writable = nullptr;
    FileBuffer *m_file = nullptr;
    quint32 m_pageBlocks = DefaultPageBlocks;
    QHash<quint64, quint64> m_counted;
    // While adopted lists are checked: the list in the file whose record is being read, the
    // blocks read of it, and whether any record stood elsewhere than the lists say.
    const List *m_checked = nullptr;
    quint64 m_checkedBlocks = 0;
    quint64 m_knownEnd = 0;
    bool m_misplaced = false;
    std::unordered_map<quint64, Reading> m_reading;
    List *m_record = nullptr;
    Reading *m_recordState = nullptr;
    QHash<quint64, qint64> m_positions;
    quint64 m_currentKey = ~quint64(0);
    const List *m_currentList = nullptr;
    BlockIndexEntry m_found;
    std::vector<Page> m_pages;
    std::unordered_map<size_t, size_t> m_pageOf;
    quint64 m_useClock = 0;
};

template <typename F> bool FileIndex::BlocksFit(quint64 fileSize, F valueSize) const
{
    for (const auto &entry : m_lists->lists) {
        const List &list = entry.second;
        const quint64 needed = quint64(valueSize(quint32(entry.first & 0xFFFFFFFFu), quint8(entry.first >> 32))) + 1;
        if (!list.resident) {
            if (list.blocks != 0 && needed > list.room)
                return false;
            continue;
        }
        for (const BlockIndexEntry &block : *list.resident) {
            if (block.GetOffset() > fileSize)
                return false;
            quint64 bytes = 0;
            if (__builtin_mul_overflow(quint64(block.GetCount()), needed, &bytes)
                || bytes > fileSize - block.GetOffset())
                return false;
        }
    }
    return true;
}
