#pragma once

#include "import/legacy/CWdfDataBlockDecoder.h"
#include "import/legacy/WdfBlockFile.h"

#include <QHash>
#include <QList>
#include <QMutex>

class WdfHeader;

// One data file of a legacy database (one signal at one folding level): reads, decodes and
// caches its blocks (up to 128, evicting the least used 32 at a time and reusing them).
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
    QList<CWdfDecodedBlock*> m_spare;
    QMutex m_mutex;
};
