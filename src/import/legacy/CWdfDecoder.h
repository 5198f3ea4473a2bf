#pragma once

#include "import/legacy/WdfBlockPool.h"
#include "import/legacy/WdfHeader.h"
#include "import/legacy/WdfSignalTable.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>

class CWdfDecodedBlock;
class CWdfSignalListBase;
class WdfDataFile;

// Reads a legacy wave database folder: finds and reads its header, then gives one selected
// signal's value lists in sample order at any folding level.
class CWdfDecoder : public QObject
{
    Q_OBJECT

public:
    explicit CWdfDecoder(QObject* parent = nullptr);
    ~CWdfDecoder() override;

    quint32 Open(const QString& folder, bool quiet);
    const WdfHeader& Header() const { return m_header; }
    const WdfSignalTable& SignalTable() const { return m_signalTable; }

    void SetRawOnly(bool rawOnly) { m_rawOnly = rawOnly; }
    void SetResolution(quint32 columns);
    void SelectSignal(quint32 id);
    void SetRange(quint64 first, quint64 last);
    void StoreRange(quint64 first, quint64 last);
    void SetLevel(qint32 level, bool exclusive);

    CWdfSignalListBase* FindFirst();
    CWdfSignalListBase* FindAt(quint64 sample);
    CWdfSignalListBase* Next();
    CWdfSignalListBase* Previous();
    CWdfSignalListBase* OpenAtEdge(bool forward);
    // The first list holding the signal from block 0 on (a list of the same sample after it taken
    // in its place), null past range last: what a reader of the whole range takes when FindFirst
    // finds none, because the range starts before the signal's first list or its search met a
    // block without lists.
    CWdfSignalListBase* FindFirstHolding();

    WdfDataFile* DataFile();
    quint64 BlockFirstSample(quint32 index);
    bool BlockHasValues(quint32 index);
    // Closes every data file; their decoded blocks stay as spares for the files opened next.
    void CloseDataFiles();
    // Data files opened from now on cache at most maxBlocks decoded blocks (a reader that walks
    // forward once needs few).
    void SetBlockCacheLimit(int maxBlocks) { m_cacheLimit = maxBlocks; }

    qint32 Level() const { return m_level; }
    quint32 FirstBlock() const { return m_firstBlock; }
    quint32 LastBlock() const { return m_lastBlock; }
    quint32 CurrentBlockIndex() const { return m_currentIndex; }
    quint64 RangeLast() const { return m_rangeLast; }
    const QStringList& Listing() const { return m_listing; }

signals:
    void FoldingInfo(uint, uint, QString);

private:
    qint32 ChooseLevel() const;
    void RecomputeBlockRange();
    quint32 FindBlock(quint64 t, bool atOrBefore, bool exclusive);
    quint32 BlockCount();
    void LoadBlock();
    bool Holds(CWdfSignalListBase* list) const;
    CWdfSignalListBase* FirstHolding();
    CWdfSignalListBase* NextHolding();
    CWdfSignalListBase* LastHolding();
    CWdfSignalListBase* PreviousHolding();

    WdfHeader m_header;
    QString m_folder;
    QStringList m_listing;
    // Spare decoded blocks shared by the data files; declared before them so that it outlives them.
    static constexpr int kSpareBlocks = 32;
    WdfBlockPool m_blockPool{kSpareBlocks};
    int m_cacheLimit;
    QHash<quint32, QMap<qint32, WdfDataFile*>> m_dataFiles;
    bool m_rawOnly = false;
    quint32 m_resolution = 0;
    quint32 m_signal = 0;
    quint64 m_rangeFirst = 0;
    quint64 m_rangeLast = 0;
    qint32 m_level = 0;
    quint32 m_firstBlock = 0;
    quint32 m_lastBlock = 0;
    WdfDataFile* m_currentFile = nullptr;
    quint32 m_currentIndex = 0;
    CWdfDecodedBlock* m_currentBlock = nullptr;
    WdfSignalTable m_signalTable;
};

// The first list of a signal after sample t, and the last one before it.
CWdfSignalListBase* WdfFindNextChange(CWdfDecoder* decoder, quint64 t, quint32 id);
CWdfSignalListBase* WdfFindPreviousChange(CWdfDecoder* decoder, quint64 t, quint32 id);
