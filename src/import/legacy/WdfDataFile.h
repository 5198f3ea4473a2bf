#pragma once

#include "import/legacy/CWdfDataBlockDecoder.h"
#include "import/legacy/WdfBlockFile.h"
#include "import/legacy/WdfBlockPool.h"

#include <QHash>
#include <QList>
#include <QMutex>

class WdfHeader;

// One data file of a legacy database (one signal at one folding level): reads, decodes and
// caches its blocks (up to 128, evicting the least used 32 at a time and reusing them). Evicted
// blocks, and the cached ones when the file is closed, go to a pool of spare blocks: the file's
// own, or one shared by the data files of a decoder.
class WdfDataFile : public WdfBlockFile
{
public:
    static constexpr int kMaxCachedBlocks = 128;
    static constexpr int kEvictCount = 32;

    WdfDataFile() = default;
    ~WdfDataFile() override;

    void SetHeader(const WdfHeader* header) { m_header = header; }
    void SetSignal(quint32 signal) { m_signal = signal; }
    void SetLevel(quint8 level) { m_level = level; }
    quint32 Open(const QString& path);
    // Spare blocks come from and go to this pool from now on (null: the file's own).
    void SetBlockPool(WdfBlockPool* pool) { m_pool = pool ? pool : &m_ownPool; }
    // At most maxBlocks cached, a quarter of them (at least one) evicted at a time.
    void SetCacheLimit(int maxBlocks);

    // Null when the index lies beyond the file or the block cannot be read.
    CWdfDecodedBlock* Block(quint32 index);
    quint64 BlockFirstSample(quint32 index);
    bool BlockHasValues(quint32 index);

    quint32 BlockCount() const;
    int CachedBlocks() const { return m_blocks.size(); }
    bool IsCached(quint32 index) const { return m_blocks.contains(index); }
    quint32 UseCount(quint32 index) const { return m_useCounts.value(index, 0); }

private:
    CWdfDecodedBlock* GetBlock(quint32 index);
    CWdfDecodedBlock* DecodeBlock(quint32 index);
    void Evict();

    const WdfHeader* m_header = nullptr;
    quint32 m_signal = 0;
    quint8 m_level = 0;
    std::unique_ptr<CWdfDataBlockDecoderBase> m_decoder;
    QHash<quint32, CWdfDecodedBlock*> m_blocks;
    QHash<quint32, quint32> m_useCounts;
    WdfBlockPool m_ownPool;
    WdfBlockPool* m_pool = &m_ownPool;
    int m_maxCached = kMaxCachedBlocks;
    int m_evictCount = kEvictCount;
    QMutex m_mutex;
};
