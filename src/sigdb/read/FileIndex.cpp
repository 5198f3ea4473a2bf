#include "sigdb/read/FileIndex.h"

#include <QDebug>

#include <algorithm>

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
    m_writable = fresh.get();
    m_lists = std::move(fresh);
    m_counted.clear();
    // The selection pointed into the lists just released, and the positions described them.
    m_currentList = nullptr;
    m_currentKey = ~quint64(0);
    m_positions.clear();
}

std::shared_ptr<const FileIndex::Lists> FileIndex::Share()
{
    m_writable = nullptr;
    return m_lists;
}

void FileIndex::Adopt(std::shared_ptr<const Lists> lists)
{
    if (!lists) {
        Clear();
        return;
    }
    m_lists = std::move(lists);
    m_writable = nullptr;
    m_counted.clear();
    m_currentList = nullptr;
    m_currentKey = ~quint64(0);
    m_positions.clear();
}

FileIndex::BlockList *FileIndex::GetOrCreateList(quint32 id, quint8 level)
{
    if (!m_writable)
        return nullptr;
    std::unique_ptr<BlockList> &list = m_writable->lists[Key(id, level)];
    if (!list)
        list.reset(new BlockList);
    return list.get();
}

void FileIndex::CountBlocks(quint32 id, quint8 level, quint64 count)
{
    m_counted[Key(id, level)] += count;
}

bool FileIndex::MatchesCounted() const
{
    if (size_t(m_counted.size()) != m_lists->lists.size())
        return false;
    for (const auto &entry : m_lists->lists) {
        const auto counted = m_counted.constFind(entry.first);
        if (counted == m_counted.constEnd() || *counted != entry.second->size())
            return false;
    }
    return true;
}

void FileIndex::SortLists()
{
    if (!m_writable)
        return;
    for (auto &entry : m_writable->lists) {
        BlockList &list = *entry.second;
        if (!std::is_sorted(list.begin(), list.end(), BlockIndexEntry::StartsBefore))
            std::stable_sort(list.begin(), list.end(), BlockIndexEntry::StartsBefore);
    }
}

bool FileIndex::HasSignal(quint32 id) const
{
    return m_lists->lists.find(Key(id, 0)) != m_lists->lists.end();
}

void FileIndex::Finalise()
{
    if (!m_writable)
        return;
    QHash<quint32, quint8> &maxLevel = m_writable->maxLevel;
    for (const auto &entry : m_writable->lists) {
        const quint32 id = quint32(entry.first & 0xFFFFFFFFu);
        const quint8 level = quint8(entry.first >> 32);
        auto it = maxLevel.find(id);
        if (it == maxLevel.end())
            maxLevel.insert(id, level);
        else if (*it < level)
            *it = level;
    }
}

void FileIndex::MeasureSpans(quint64 fileSize)
{
    if (!m_writable)
        return;
    std::vector<BlockIndexEntry *> blocks;
    blocks.reserve(size_t(BlockCount()));
    for (auto &entry : m_writable->lists) {
        for (BlockIndexEntry &block : *entry.second)
            blocks.push_back(&block);
    }
    std::sort(blocks.begin(), blocks.end(), [](const BlockIndexEntry *a, const BlockIndexEntry *b) {
        return a->GetOffset() < b->GetOffset();
    });
    size_t next = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const quint64 offset = blocks[i]->GetOffset();
        // Blocks listed at the same offset share the next distinct one as their end.
        if (next <= i)
            next = i + 1;
        while (next < blocks.size() && blocks[next]->GetOffset() == offset)
            ++next;
        const quint64 end = next < blocks.size() ? blocks[next]->GetOffset() : fileSize;
        const quint64 span = end > offset ? end - offset : 0;
        blocks[i]->SetByteSpan(span <= 0xFFFFFFFFu ? quint32(span) : 0);
    }
}

quint8 FileIndex::GetMaxFoldingLevel(quint32 id) const
{
    return m_lists->maxLevel.value(id, 0);
}

const BlockIndexEntry *FileIndex::FindBlock(const SignalValueRequest *request)
{
    m_currentKey = Key(request->signalId, request->level);
    const auto found = m_lists->lists.find(m_currentKey);
    if (found == m_lists->lists.end()) {
        // The list of the key searched before must not be stepped with this key's position.
        m_currentList = nullptr;
        return nullptr;
    }
    m_currentList = found->second.get();
    const BlockList &list = *m_currentList;
    if (list.empty()) {
        m_positions.insert(m_currentKey, -1);
        return nullptr;
    }
    // The first block starting exactly at the sample; else the last block starting before it;
    // else (the sample precedes every block) the first block.
    const BlockIndexEntry probe(0, request->sample, 0);
    auto it = std::lower_bound(list.begin(), list.end(), probe, BlockIndexEntry::StartsBefore);
    if (it == list.end() || it->GetStartSample() != request->sample) {
        if (it != list.begin())
            --it;
    }
    const qint32 position = qint32(it - list.begin());
    m_positions.insert(m_currentKey, position);
    return &list[size_t(position)];
}

void FileIndex::Select(const SignalValueRequest *request)
{
    m_currentKey = Key(request->signalId, request->level);
    const auto found = m_lists->lists.find(m_currentKey);
    m_currentList = found == m_lists->lists.end() ? nullptr : found->second.get();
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
    const qint32 p = m_positions.value(m_currentKey, 0);
    if (qint64(p) + 1 >= qint64(m_currentList->size()))
        return nullptr;
    m_positions.insert(m_currentKey, p + 1);
    return &(*m_currentList)[size_t(p + 1)];
}

const BlockIndexEntry *FileIndex::PreviousBlock()
{
    if (!m_currentList)
        return nullptr;
    const qint32 p = m_positions.value(m_currentKey, 0);
    if (p <= 0 || qint64(p) > qint64(m_currentList->size()))
        return nullptr;
    m_positions.insert(m_currentKey, p - 1);
    return &(*m_currentList)[size_t(p - 1)];
}

qint64 FileIndex::BlockCount() const
{
    qint64 n = 0;
    for (const auto &entry : m_lists->lists)
        n += qint64(entry.second->size());
    return n;
}

void FileIndex::Dump() const
{
    qDebug() << "FileIndex::Dump - begin";
    for (const auto &entry : m_lists->lists) {
        qDebug() << "   folding =" << quint32(entry.first >> 32) << ", id ="
                 << quint32(entry.first & 0xFFFFFFFFu) << "(" << static_cast<const void *>(entry.second.get())
                 << ")";
        for (const BlockIndexEntry &block : *entry.second)
            qDebug() << "      t =" << block.GetStartSample() << ", o = 0x"
                     << QString::number(block.GetOffset(), 16) << ", n =" << block.GetCount();
    }
    qDebug() << "FileIndex::Dump - end";
}
