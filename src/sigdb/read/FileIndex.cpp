/*
 * Finds the block of a signal and level that covers a sample, and steps from it to its neighbours.
 * Records are fed in through BeginRecord, AddBlock and EndRecord; SortLists, then Finalise,
 * complete the lists before Share freezes them. A short list stays in memory, while a long one
 * keeps only a mark per page and has its pages read from the file on demand. Several indexes can
 * use the same frozen lists, as cached pages, positions and the current selection belong to each
 * index. On adopted lists, the same feeding calls only check that the file still matches.
 */
#include "sigdb/read/FileIndex.h"

#include "sigdb/read/FileBuffer.h"

#include <QDebug>

#include <algorithm>

namespace {
// The longest triple: two compact 8-byte fields and a compact 4-byte one.
constexpr qint64 kLongestTriple = 9 + 9 + 5;
// Window for reading triples where the file cannot be read exactly (a remote file).
constexpr qint64 kTripleWindow = 0x1000;
} // namespace

FileIndex::FileIndex()
{
    Clear();
}

FileIndex::~FileIndex() = default;

void FileIndex::Clear()
{
    // New lists: others may still read the old ones. The highest levels go with them: kept, a
    // file read next would report the levels of the one before.
    std::shared_ptr<Lists> fresh = std::make_shared<Lists>();
    // The lists carry their own page size, because marks are only meaningful with the size they
    // were made with.
    fresh->pageBlocks = m_pageBlocks;
    m_writable = fresh.get();
    m_lists = std::move(fresh);
    m_counted.clear();
    ResetReading();
}

void FileIndex::ResetReading()
{
    m_reading.clear();
    m_record = nullptr;
    m_recordState = nullptr;
    m_checked = nullptr;
    m_checkedBlocks = 0;
    m_knownEnd = 0;
    m_misplaced = false;
    // The selection and the pages pointed into the lists just released, and the positions
    // described them.
    m_currentList = nullptr;
    // No key equals this value: a key has the level above the low 32 bits and the id in them, so
    // its topmost bits are zero.
    m_currentKey = ~quint64(0);
    m_positions.clear();
    m_pages.clear();
    m_pageOf.clear();
}

std::shared_ptr<const FileIndex::Lists> FileIndex::Share()
{
    // From here on the feeding calls change nothing in the lists, so other holders can read them
    // while this index goes on using them.
    m_writable = nullptr;
    return m_lists;
}

void FileIndex::Adopt(std::shared_ptr<const Lists> lists)
{
    // Without lists to adopt, the index starts over with empty lists that can be filled.
    if (!lists) {
        Clear();
        return;
    }
    m_lists = std::move(lists);
    m_writable = nullptr;
    m_counted.clear();
    ResetReading();
}

void FileIndex::SetFile(FileBuffer *file)
{
    m_file = file;
}

void FileIndex::SetPageBlocks(quint32 blocks)
{
    // Takes effect with the next Clear; the present lists keep the size they were made with. At
    // least 1, since block numbers are divided by it.
    m_pageBlocks = qMax<quint32>(blocks, 1);
}

const FileIndex::List *FileIndex::FindList(quint64 key) const
{
    const auto found = m_lists->lists.find(key);
    return found == m_lists->lists.end() ? nullptr : &found->second;
}

FileIndex::BlockList *FileIndex::GetOrCreateList(quint32 id, quint8 level)
{
    if (!m_writable)
        return nullptr;
    List &list = m_writable->lists[Key(id, level)];
    if (!list.resident) {
        // A list whose blocks are paged from the file cannot be handed out for editing.
        if (list.blocks != 0)
            return nullptr;
        list.resident.reset(new BlockList);
    }
    return list.resident.get();
}

void FileIndex::BeginRecord(quint32 id, quint8 level, quint64 position, quint64 blocks)
{
    m_record = nullptr;
    m_recordState = nullptr;
    m_checked = nullptr;
    m_knownEnd = 0;
    const quint64 key = Key(id, level);
    // With frozen lists the record is only compared with what they say. This must look at
    // m_counted before CountBlocks adds the key, or the first record of a list would already look
    // like a second one.
    if (!m_writable) {
        const List *adopted = FindList(key);
        // A paged list comes from a single record, as SortLists brings lists of several records
        // into memory. A second record for it therefore means that the file differs.
        if (adopted && !adopted->resident) {
            // Its pages are read where the lists say: the file must hold the record there. The
            // record they were read from (as many blocks, at the same place) is passed over.
            if (m_counted.contains(key))
                m_misplaced = true;
            else if (adopted->blocks == blocks && m_lists->marks[adopted->firstMark].position == position)
                m_knownEnd = adopted->end;
            m_checked = m_knownEnd == 0 ? adopted : nullptr;
            m_checkedBlocks = 0;
        }
        CountBlocks(id, level, blocks);
        return;
    }
    // Asked before the lookup below, which creates the list.
    const bool known = m_writable->lists.count(key) != 0;
    List &list = m_writable->lists[key];
    Reading &reading = m_reading[key];
    if (known) {
        // A further record of the list (or a list made in memory): read whole once every record
        // is known.
        reading.more.emplace_back(position, blocks);
        // Being out of order makes SortLists load the whole list into memory and merge the further
        // records there.
        reading.ordered = false;
    } else if (blocks <= m_writable->pageBlocks / 4) {
        // Up to a quarter of a page is kept in memory: with 64 blocks to a page, a record of 16
        // blocks is, one of 17 is paged.
        list.resident.reset(new BlockList);
        list.resident->reserve(size_t(blocks));
    } else {
        reading.begin = position;
        // The marks of one list lie next to each other from here on, so that the mark of page n is
        // firstMark + n.
        list.firstMark = m_writable->marks.size();
    }
    m_record = &list;
    m_recordState = &reading;
}

void FileIndex::AddBlock(quint64 position, quint64 offset, quint64 start, quint32 count)
{
    if (m_checked) {
        const Lists &lists = *m_lists;
        // Only blocks that open a page have a mark to compare with: blocks 0, 64, 128 for a page
        // of 64. The count is tested before the mark is read, because a longer record would run
        // into the marks of another list.
        if (m_checkedBlocks % lists.pageBlocks == 0) {
            const size_t mark = m_checked->firstMark + size_t(m_checkedBlocks / lists.pageBlocks);
            if (m_checkedBlocks >= m_checked->blocks || lists.marks[mark].start != start
                || lists.marks[mark].position != position)
                m_misplaced = true;
        }
        ++m_checkedBlocks;
    }
    if (!m_record)
        return;
    List &list = *m_record;
    // The room is the smallest number of file bytes per counted entry between a block's offset and
    // the end of the file. In a file of 1000 bytes, a block at 400 with 100 entries lowers it to
    // 6. An offset past the end makes it 0, and it stays there.
    const quint64 fileSize = m_file ? quint64(m_file->FileSize()) : 0;
    if (offset > fileSize)
        list.room = 0;
    else if (count != 0)
        list.room = qMin(list.room, (fileSize - offset) / count);
    Reading &reading = *m_recordState;
    if (list.resident) {
        // A short list's own record; further records are read once all are known.
        if (reading.more.empty())
            list.resident->emplace_back(offset, start, count);
        return;
    }
    if (reading.more.empty()) {
        // Equal starts still count as ordered; only a step back sends the list to the sort.
        if (list.blocks != 0 && start < reading.lastStart)
            reading.ordered = false;
        reading.lastStart = start;
        if (list.blocks % m_writable->pageBlocks == 0)
            m_writable->marks.push_back(Lists::Mark{start, position});
        ++list.blocks;
    }
}

void FileIndex::EndRecord(quint64 end)
{
    if (m_checked && m_checked->end != end)
        m_misplaced = true;
    m_checked = nullptr;
    // The end belongs to the first record alone, since that is the one pages are read from.
    if (m_record && m_recordState->more.empty())
        m_record->end = end;
    m_record = nullptr;
    m_recordState = nullptr;
}

void FileIndex::CountBlocks(quint32 id, quint8 level, quint64 count)
{
    m_counted[Key(id, level)] += count;
}

// True when the record checks found no difference and both sides have the same lists with the same
// block totals. Call it after the whole file has been fed in, as a list not yet counted makes it
// false.
bool FileIndex::MatchesCounted() const
{
    if (m_misplaced)
        return false;
    if (size_t(m_counted.size()) != m_lists->lists.size())
        return false;
    for (const auto &entry : m_lists->lists) {
        const auto counted = m_counted.constFind(entry.first);
        if (counted == m_counted.constEnd() || *counted != entry.second.Blocks())
            return false;
    }
    return true;
}

// Must run before Finalise, which drops the notes on further records, and before Share. After a
// failed read the remaining reads are skipped and the result is false; the lists are then
// incomplete.
bool FileIndex::SortLists()
{
    if (!m_writable)
        return true;
    bool read = true;
    for (auto &entry : m_writable->lists) {
        List &list = entry.second;
        const auto reading = m_reading.find(entry.first);
        if (reading != m_reading.end() && !reading->second.ordered) {
            // Records in the order they were read; the sort below keeps it for equal starts.
            if (!list.resident) {
                list.resident.reset(new BlockList);
                read = read && ReadTriples(reading->second.begin, list.end, list.blocks, list.resident.get());
                // The blocks now live in the resident list, so the paged count must not stand
                // beside them.
                list.blocks = 0;
            }
            // The end of a further record was not kept, so the file size bounds the read;
            // ReadTriples narrows that to the longest its blocks can take.
            for (const auto &more : reading->second.more)
                read = read && ReadTriples(more.first, quint64(m_file ? m_file->FileSize() : 0), more.second,
                                           list.resident.get());
        }
        if (list.resident) {
            BlockList &blocks = *list.resident;
            if (!std::is_sorted(blocks.begin(), blocks.end(), BlockIndexEntry::StartsBefore))
                std::stable_sort(blocks.begin(), blocks.end(), BlockIndexEntry::StartsBefore);
        }
    }
    m_reading.clear();
    return read;
}

bool FileIndex::HasSignal(quint32 id) const
{
    return FindList(Key(id, 0)) != nullptr;
}

void FileIndex::Finalise()
{
    if (!m_writable)
        return;
    QHash<quint32, quint8> &maxLevel = m_writable->maxLevel;
    for (const auto &entry : m_writable->lists) {
        // The key is taken apart again: id in the low 32 bits, level above them.
        const quint32 id = quint32(entry.first & 0xFFFFFFFFu);
        const quint8 level = quint8(entry.first >> 32);
        auto it = maxLevel.find(id);
        if (it == maxLevel.end())
            maxLevel.insert(id, level);
        else if (*it < level)
            *it = level;
    }
    m_writable->marks.shrink_to_fit();
    m_reading.clear();
}

void FileIndex::SetSampleCount(quint64 samples)
{
    if (m_writable)
        m_writable->sampleCount = samples;
}

quint8 FileIndex::GetMaxFoldingLevel(quint32 id) const
{
    // Also 0 for an unknown id and before Finalise has run; HasSignal tells whether there is a
    // list at level 0.
    return m_lists->maxLevel.value(id, 0);
}

qint64 FileIndex::ListSize(quint32 id, quint8 level) const
{
    const List *list = FindList(Key(id, level));
    // -1 means no list, 0 a list without blocks.
    return list ? qint64(list->Blocks()) : -1;
}

bool FileIndex::GetBlock(quint32 id, quint8 level, quint64 i, BlockIndexEntry *out)
{
    const List *list = FindList(Key(id, level));
    return list && Fetch(*list, i, out);
}

qint64 FileIndex::Search(quint32 id, quint8 level, quint64 sample)
{
    const List *list = FindList(Key(id, level));
    return list ? Search(*list, sample) : -1;
}

bool FileIndex::ReadTriples(quint64 position, quint64 end, quint64 blocks, BlockList *out)
{
    if (!m_file || end < position)
        return false;
    const qint64 windowSize = m_file->WindowSize();
    const int threshold = m_file->RefillThreshold();
    // Exactly the bytes that can hold the triples; where that cannot be read, small windows.
    const quint64 longest = blocks * quint64(kLongestTriple);
    const qint64 bytes = qint64(qMin(end - position, longest));
    bool read = bytes > 0 && m_file->LoadExact(qint64(position), bytes) == 0;
    if (!read) {
        m_file->SetWindowSize(kTripleWindow);
        // Refilling below the length of one triple keeps the next triple whole in the window. An
        // exact read sets the threshold to 0, so both settings are put back below on either path;
        // the position is not.
        m_file->SetRefillThreshold(int(kLongestTriple));
        read = m_file->Seek(qint64(position)) == 0;
    }
    for (quint64 i = 0; read && i < blocks; ++i) {
        quint64 offset = 0;
        quint64 start = 0;
        quint32 count = 0;
        read = m_file->ReadCompact(&offset) == 0 && m_file->ReadCompact(&start) == 0
               && m_file->ReadCompact(&count) == 0;
        if (read)
            out->emplace_back(offset, start, count);
    }
    // The reader's windows stay as it set them.
    m_file->SetWindowSize(windowSize);
    m_file->SetRefillThreshold(threshold);
    return read;
}

const FileIndex::BlockList *FileIndex::LoadPage(const List &list, quint64 page)
{
    const Lists &lists = *m_lists;
    // The index of the mark also identifies the page in the cache, as no two lists share a mark.
    const size_t mark = list.firstMark + size_t(page);
    if (mark >= lists.marks.size())
        return nullptr;
    const auto cached = m_pageOf.find(mark);
    if (cached != m_pageOf.end()) {
        Page &found = m_pages[cached->second];
        found.used = ++m_useClock;
        return &found.blocks;
    }
    // A free slot, else the one used least recently. The slots never move: a page handed out
    // stays where it is until it is replaced.
    if (m_pages.empty())
        m_pages.reserve(CachedPages);
    size_t slot = m_pages.size();
    if (slot < CachedPages) {
        m_pages.emplace_back();
    } else {
        slot = 0;
        for (size_t i = 1; i < m_pages.size(); ++i) {
            if (m_pages[i].used < m_pages[slot].used)
                slot = i;
        }
        // The old page is forgotten before the read, so that a failed read cannot leave its mark
        // pointing at a slot with other contents.
        m_pageOf.erase(m_pages[slot].mark);
        m_pages[slot].mark = ~size_t(0);
    }
    Page &target = m_pages[slot];
    target.blocks.clear();
    const quint64 first = page * lists.pageBlocks;
    const quint64 inPage = qMin<quint64>(lists.pageBlocks, list.blocks - first);
    // With the first block of the next page, for the spans of this page's last.
    const bool last = first + inPage >= list.blocks;
    // The next page's mark tells where the extra triple starts, and one longest triple more is
    // sure to cover it. With 150 blocks in pages of 64, page 0 reads 65 triples and page 2, the
    // last, reads 22.
    const quint64 end = last ? list.end : qMin(list.end, lists.marks[mark + 1].position + kLongestTriple);
    if (!ReadTriples(lists.marks[mark].position, end, inPage + (last ? 0 : 1), &target.blocks)) {
        target.blocks.clear();
        return nullptr;
    }
    BlockList &blocks = target.blocks;
    // Each block is linked to its follower; the last of the list has none and gets the sample
    // count instead. The borrowed block may only be dropped after this loop.
    for (size_t i = 0; i < size_t(inPage); ++i)
        blocks[i].Link(i + 1 < blocks.size() ? &blocks[i + 1] : nullptr, lists.sampleCount);
    blocks.resize(size_t(inPage));
    target.mark = mark;
    target.used = ++m_useClock;
    m_pageOf.emplace(mark, slot);
    return &blocks;
}

bool FileIndex::Fetch(const List &list, quint64 i, BlockIndexEntry *out)
{
    if (list.resident) {
        const BlockList &blocks = *list.resident;
        if (i >= blocks.size())
            return false;
        *out = blocks[size_t(i)];
        // Linked in the copy, so that the shared list stays untouched. Blocks of a page were
        // linked when it was loaded.
        out->Link(i + 1 < blocks.size() ? &blocks[size_t(i + 1)] : nullptr, m_lists->sampleCount);
        return true;
    }
    if (i >= list.blocks)
        return false;
    const BlockList *page = LoadPage(list, i / m_lists->pageBlocks);
    if (!page)
        return false;
    *out = (*page)[size_t(i % m_lists->pageBlocks)];
    return true;
}

qint64 FileIndex::Search(const List &list, quint64 sample)
{
    // The first block starting exactly at the sample; else the last block starting before it;
    // else (the sample precedes every block) the first block.
    const BlockIndexEntry probe(0, sample, 0);
    const quint64 blocks = list.Blocks();
    if (blocks == 0)
        return -1;
    quint64 lower = 0;
    bool exact = false;
    if (list.resident) {
        const BlockList &all = *list.resident;
        const auto it = std::lower_bound(all.begin(), all.end(), probe, BlockIndexEntry::StartsBefore);
        lower = quint64(it - all.begin());
        exact = it != all.end() && it->GetStartSample() == sample;
    } else {
        // Every block of the pages before the first page starting at or above the sample starts
        // below it, so the first block at or above it is in the page before that one or opens it.
        const Lists &lists = *m_lists;
        const quint64 pages = (list.blocks + lists.pageBlocks - 1) / lists.pageBlocks;
        const auto marks = lists.marks.begin() + std::ptrdiff_t(list.firstMark);
        // This search needs the marks alone, so at most one page is read from the file. With pages
        // of 64 starting at 0, 1000 and 2000, sample 1500 gives page 2 and only page 1 is loaded.
        // If its entry 40 is the first not below 1500, lower becomes 104, and 103 is the result
        // unless that entry starts exactly at 1500.
        const auto above = std::lower_bound(marks, marks + std::ptrdiff_t(pages), sample,
                                            [](const Lists::Mark &m, quint64 s) { return m.start < s; });
        const quint64 page = quint64(above - marks);
        lower = page * lists.pageBlocks;
        exact = page < pages && above->start == sample;
        // Needed even when a page opens exactly at the sample, as the page before may end with
        // blocks of the same start and the first of them counts.
        if (page > 0) {
            const BlockList *before = LoadPage(list, page - 1);
            if (!before)
                return -1;
            const auto it = std::lower_bound(before->begin(), before->end(), probe, BlockIndexEntry::StartsBefore);
            if (it != before->end()) {
                lower = (page - 1) * lists.pageBlocks + quint64(it - before->begin());
                exact = it->GetStartSample() == sample;
            }
        }
    }
    if (!exact && lower > 0)
        --lower;
    // The last page may be partly filled: for a sample beyond 150 blocks in pages of 64, lower is
    // 192, then 191, and is cut to 149.
    return qint64(qMin(lower, blocks - 1));
}

const BlockIndexEntry *FileIndex::FindBlock(const SignalValueRequest *request)
{
    m_currentKey = Key(request->signalId, request->level);
    m_currentList = FindList(m_currentKey);
    if (!m_currentList) {
        // The list of the key searched before must not be stepped with this key's position.
        return nullptr;
    }
    if (m_currentList->Blocks() == 0) {
        // With position -1 on an empty list, neither step finds a block.
        m_positions.insert(m_currentKey, -1);
        return nullptr;
    }
    const qint64 position = Search(*m_currentList, request->sample);
    if (position < 0 || !Fetch(*m_currentList, quint64(position), &m_found)) {
        // A list that cannot be read has nothing to step to.
        m_positions.remove(m_currentKey);
        m_currentList = nullptr;
        return nullptr;
    }
    m_positions.insert(m_currentKey, position);
    // The result lies in m_found, which the next successful search or step overwrites.
    return &m_found;
}

void FileIndex::Select(const SignalValueRequest *request)
{
    // Changes the list without searching, so stepping goes on from the position last remembered
    // for this key. Without one it counts as 0: NextBlock then gives block 1 and PreviousBlock
    // none.
    m_currentKey = Key(request->signalId, request->level);
    m_currentList = FindList(m_currentKey);
}

void FileIndex::ForgetPositions()
{
    m_positions.clear();
    m_currentList = nullptr;
    m_currentKey = ~quint64(0);
}

const BlockIndexEntry *FileIndex::NextBlock()
{
    if (!m_currentList)
        return nullptr;
    const qint64 p = m_positions.value(m_currentKey, 0);
    // The position moves only after a successful fetch, so a step past the end, or onto a page
    // that cannot be read, leaves it where it was. Both cases return null.
    if (p + 1 >= qint64(m_currentList->Blocks()) || !Fetch(*m_currentList, quint64(p + 1), &m_found))
        return nullptr;
    m_positions.insert(m_currentKey, p + 1);
    return &m_found;
}

const BlockIndexEntry *FileIndex::PreviousBlock()
{
    if (!m_currentList)
        return nullptr;
    const qint64 p = m_positions.value(m_currentKey, 0);
    if (p <= 0 || p > qint64(m_currentList->Blocks()) || !Fetch(*m_currentList, quint64(p - 1), &m_found))
        return nullptr;
    m_positions.insert(m_currentKey, p - 1);
    return &m_found;
}

qint64 FileIndex::BlockCount() const
{
    qint64 n = 0;
    for (const auto &entry : m_lists->lists)
        n += qint64(entry.second.Blocks());
    return n;
}

void FileIndex::Dump()
{
    qDebug() << "FileIndex::Dump - begin";
    for (const auto &entry : m_lists->lists) {
        qDebug() << "   folding =" << quint32(entry.first >> 32) << ", id =" << quint32(entry.first & 0xFFFFFFFFu)
                 << "(" << static_cast<const void *>(&entry.second) << ")";
        BlockIndexEntry block;
        // Goes through the page cache like any other access, so a dump replaces cached pages; a
        // page that cannot be read ends its list early.
        for (quint64 i = 0; Fetch(entry.second, i, &block); ++i)
            qDebug() << "      t =" << block.GetStartSample() << ", o = 0x"
                     << QString::number(block.GetOffset(), 16) << ", n =" << block.GetCount();
    }
    qDebug() << "FileIndex::Dump - end";
}
