#include "import/legacy/WdfDataFile.h"

#include "import/legacy/WdfHeader.h"

#include <QMutexLocker>

#include <algorithm>

WdfDataFile::~WdfDataFile()
{
    for (CWdfDecodedBlock* block : qAsConst(m_blocks))
        m_pool->Give(block, m_level != 0);
}

void WdfDataFile::SetCacheLimit(int maxBlocks)
{
    m_maxCached = qMax(1, maxBlocks);
    m_evictCount = qMax(1, m_maxCached / 4);
}

quint32 WdfDataFile::Open(const QString& path)
{
    const quint32 status = WdfBlockFile::Open(path);
    if (status != 0)
        return status;
    if (m_level != 0)
        m_decoder = std::make_unique<CWdfDataBlockDecoderFolded>();
    else
        m_decoder = std::make_unique<CWdfDataBlockDecoderRaw>();
    m_decoder->Init(m_header, m_signal, m_level);
    return 0;
}

quint32 WdfDataFile::BlockCount() const
{
    // A file that did not open has no blocks to read.
    if (!m_decoder || !m_header)
        return 0;
    return m_header->BlockCount(WdfHeader::Key(m_signal, m_level));
}

CWdfDecodedBlock* WdfDataFile::Block(quint32 index)
{
    QMutexLocker lock(&m_mutex);
    if (index >= BlockCount())
        return nullptr;
    return GetBlock(index);
}

quint64 WdfDataFile::BlockFirstSample(quint32 index)
{
    QMutexLocker lock(&m_mutex);
    if (index >= BlockCount())
        return 0;
    if (CWdfDecodedBlock* block = m_blocks.value(index, nullptr)) {
        CWdfSignalListBase* first = block->First();
        return first ? first->Sample() : 0;
    }
    // A block searched for is read up to its first list: a search over a long file decodes none
    // of the blocks it passes, and evicts none that a walk still needs.
    const quint8* bytes = ReadBlock(index);
    // A block that cannot be read is searched as lying past every sample.
    if (!bytes)
        return ~quint64(0);
    return m_decoder->FirstSample(bytes, BlockBytes());
}

bool WdfDataFile::BlockHasValues(quint32 index)
{
    QMutexLocker lock(&m_mutex);
    if (index >= BlockCount())
        return false;
    CWdfDecodedBlock* block = GetBlock(index);
    CWdfSignalListBase* first = block ? block->First() : nullptr;
    return first && first->FirstValue();
}

CWdfDecodedBlock* WdfDataFile::GetBlock(quint32 index)
{
    auto it = m_blocks.constFind(index);
    if (it != m_blocks.constEnd()) {
        ++m_useCounts[index];
        return it.value();
    }
    return DecodeBlock(index);
}

CWdfDecodedBlock* WdfDataFile::DecodeBlock(quint32 index)
{
    if (m_blocks.size() >= m_maxCached)
        Evict();
    const quint8* bytes = ReadBlock(index);
    if (!bytes)
        return nullptr;
    CWdfDecodedBlock* block = m_pool->Take(m_level != 0);
    m_decoder->Decode(bytes, BlockBytes(), block);
    m_blocks.insert(index, block);
    m_useCounts.insert(index, 0);
    return block;
}

void WdfDataFile::Evict()
{
    QList<quint32> order = m_blocks.keys();
    // Least used first; among equally used ones the earliest blocks, which a forward walk is done
    // with.
    std::sort(order.begin(), order.end(), [this](quint32 a, quint32 b) {
        const quint32 ua = m_useCounts.value(a);
        const quint32 ub = m_useCounts.value(b);
        return ua != ub ? ua < ub : a < b;
    });
    for (int i = 0; i < m_evictCount && i < order.size(); ++i) {
        m_pool->Give(m_blocks.take(order.at(i)), m_level != 0);
        m_useCounts.remove(order.at(i));
    }
    for (auto it = m_useCounts.begin(); it != m_useCounts.end(); ++it)
        it.value() = 0;
}
