/*
 * Gives one signal's value lists from data files kept per signal and level. Choosing a signal,
 * range or level picks the file and bounds the blocks by binary search; the find methods then load
 * blocks one at a time and leave the cursor (file, block index, block and the block's own
 * position) on the list they return. Next and Previous carry on from that cursor, so a find or
 * OpenAtEdge has to come first. DataFile creates each file on first use and keeps it until
 * CloseDataFiles.
 */
#include "import/legacy/CWdfDecoder.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/legacy/CWdfDecodedBlock.h"
#include "import/legacy/WdfDataFile.h"

#include <QDir>

CWdfDecoder::CWdfDecoder(QObject* parent) : QObject(parent), m_cacheLimit(WdfDataFile::kMaxCachedBlocks)
{
    m_header.SignalTable = &m_signalTable;
}

CWdfDecoder::~CWdfDecoder()
{
    CloseDataFiles();
}

quint32 CWdfDecoder::Open(const QString& folder, bool quiet)
{
    m_folder = folder;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return WdfStatus::kFolderMissing;
    m_listing = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : qAsConst(m_listing)) {
        const QString trimmed = name.trimmed();
        // The listing is unsorted, so with several matching names the one listed first is read.
        if (trimmed.endsWith(QLatin1String(".hdf")))
            return m_header.ReadHeaderFile(QStringLiteral("%1/%2").arg(folder, trimmed), quiet);
    }
    if (!quiet) {
        VelMsgBox::critical(nullptr, QStringLiteral("WDF Header File Error"),
                            QStringLiteral("Failed to find the header file in folder %1.\n").arg(dir.path()) +
                                QStringLiteral("The folder is corrupted."),
                            QMessageBox::Ok);
    }
    return WdfStatus::kNoHeaderFile;
}

void CWdfDecoder::SetResolution(quint32 columns)
{
    m_resolution = columns;
    if (m_signal != 0 && m_rangeLast != 0)
        RecomputeBlockRange();
}

void CWdfDecoder::SelectSignal(quint32 id)
{
    m_signal = id;
    // Each signal is searched in its own data file's block range.
    RecomputeBlockRange();
}

void CWdfDecoder::SetRange(quint64 first, quint64 last)
{
    StoreRange(first, last);
    if (m_signal != 0)
        RecomputeBlockRange();
}

void CWdfDecoder::StoreRange(quint64 first, quint64 last)
{
    m_rangeFirst = first;
    m_rangeLast = last;
}

qint32 CWdfDecoder::ChooseLevel() const
{
    if (m_rawOnly || m_resolution == 0)
        return 0;
    // Samples per column: the range 0 to 9999 over 100 columns gives c = 100. With Folding 5 and 4
    // levels, 100 >> 5 = 3 raises the level to 1, then 3 >> 5 = 0 stops it there.
    quint64 c = (m_rangeLast - m_rangeFirst + 1) / m_resolution;
    const quint32 levels = m_header.LevelCount(m_signal);
    quint32 k = levels == 0 ? 0 : levels - 1;
    qint32 level = 0;
    const quint32 shift = m_header.Folding % 32;
    // k keeps the level below the signal's level count; with a shift of 0 it alone ends the loop.
    while (c != 0 && k != 0) {
        c >>= shift;
        if (c == 0)
            break;
        ++level;
        --k;
    }
    return level;
}

void CWdfDecoder::RecomputeBlockRange()
{
    // The level comes first because DataFile, and with it the block search, looks the file up by
    // m_level.
    m_level = ChooseLevel();
    m_currentFile = DataFile();
    m_firstBlock = FindBlock(m_rangeFirst, true, false);
    m_lastBlock = FindBlock(m_rangeLast, false, false);
}

void CWdfDecoder::SetLevel(qint32 level, bool exclusive)
{
    m_level = level;
    m_firstBlock = FindBlock(m_rangeFirst, true, exclusive);
    m_lastBlock = m_rangeLast != m_rangeFirst ? FindBlock(m_rangeLast, false, exclusive) : m_firstBlock;
    m_currentFile = DataFile();
}

quint32 CWdfDecoder::BlockCount()
{
    WdfDataFile* file = DataFile();
    return file ? file->BlockCount() : 0;
}

// Binary search over the blocks' first samples, which must ascend. With blocks starting at 0, 100,
// 200 and 300, t = 150 gives block 1 when atOrBefore is set and block 2 otherwise, so the two
// bounds enclose t. On an exact hit, t = 100, both give block 1; exclusive moves them outwards to
// 0 and 2.
quint32 CWdfDecoder::FindBlock(quint64 t, bool atOrBefore, bool exclusive)
{
    const quint32 n = BlockCount();
    if (n == 0)
        return 0; // no blocks: nothing is read
    quint32 hi = n - 1;
    // A last block without values is left out of the comparisons, yet a t past the start of the
    // block before it still returns it when atOrBefore is false.
    if (hi > 0 && !BlockHasValues(n - 1))
        hi = n - 2;
    quint32 lo = 0;
    for (;;) {
        const quint32 mid = lo + (hi - lo) / 2;
        const quint64 f = BlockFirstSample(mid);
        if (t < f) {
            if (lo != mid) {
                hi = mid - 1;
                continue;
            }
            return atOrBefore && mid > 0 ? mid - 1 : mid;
        }
        if (hi != mid && t > f) {
            lo = mid + 1;
            continue;
        }
        if (atOrBefore)
            return t == f && exclusive && mid > 0 ? mid - 1 : mid;
        if (t > f)
            return mid < n - 1 ? mid + 1 : mid;
        if (exclusive)
            return mid < hi ? mid + 1 : mid;
        return mid;
    }
}

WdfDataFile* CWdfDecoder::DataFile()
{
    if (m_signal == 0)
        return nullptr;
    QMap<qint32, WdfDataFile*>& levels = m_dataFiles[m_signal];
    WdfDataFile*& file = levels[m_level];
    // The reference is to the map's own entry, so the new file belongs to m_dataFiles at once and
    // CloseDataFiles deletes it.
    if (!file) {
        file = new WdfDataFile;
        file->SetBlockSize(quint8(m_header.BlockSize));
        file->SetHeader(&m_header);
        file->SetSignal(m_signal);
        file->SetLevel(quint8(m_level));
        file->SetBlockPool(&m_blockPool);
        file->SetCacheLimit(m_cacheLimit);
        // A file that does not open (it vanished after the header was read) has no blocks.
        file->Open(m_header.DataFilePaths.value(WdfHeader::Key(m_signal, quint32(m_level))));
    }
    return file;
}

quint64 CWdfDecoder::BlockFirstSample(quint32 index)
{
    WdfDataFile* file = DataFile();
    return file ? file->BlockFirstSample(index) : 0;
}

bool CWdfDecoder::BlockHasValues(quint32 index)
{
    WdfDataFile* file = DataFile();
    return file && file->BlockHasValues(index);
}

void CWdfDecoder::CloseDataFiles()
{
    for (const QMap<qint32, WdfDataFile*>& levels : qAsConst(m_dataFiles))
        qDeleteAll(levels);
    m_dataFiles.clear();
    // Both would otherwise outlast the file they came from. LoadBlock gives null until
    // m_currentFile is set again.
    m_currentFile = nullptr;
    m_currentBlock = nullptr;
}

void CWdfDecoder::LoadBlock()
{
    m_currentBlock = m_currentFile ? m_currentFile->Block(m_currentIndex) : nullptr;
}

// The walk moves the list's own value cursor, so a caller reading a returned list has to start
// again with FirstValue.
bool CWdfDecoder::Holds(CWdfSignalListBase* list) const
{
    for (CWdfSignalValDecBase* v = list->FirstValue(); v; v = list->NextValue())
        if (v->Signal() && v->Signal()->Id() == m_signal)
            return true;
    return false;
}

CWdfSignalListBase* CWdfDecoder::FirstHolding()
{
    if (!m_currentBlock)
        return nullptr;
    for (CWdfSignalListBase* l = m_currentBlock->First(); l; l = m_currentBlock->Next())
        if (Holds(l))
            return l;
    return nullptr;
}

CWdfSignalListBase* CWdfDecoder::NextHolding()
{
    if (!m_currentBlock)
        return nullptr;
    for (CWdfSignalListBase* l = m_currentBlock->Next(); l; l = m_currentBlock->Next())
        if (Holds(l))
            return l;
    return nullptr;
}

CWdfSignalListBase* CWdfDecoder::LastHolding()
{
    if (!m_currentBlock || !m_currentBlock->Last())
        return nullptr;
    CWdfSignalListBase* l = m_currentBlock->Last();
    for (; l; l = m_currentBlock->Previous())
        if (Holds(l))
            return l;
    return nullptr;
}

CWdfSignalListBase* CWdfDecoder::PreviousHolding()
{
    if (!m_currentBlock)
        return nullptr;
    for (CWdfSignalListBase* l = m_currentBlock->Previous(); l; l = m_currentBlock->Previous())
        if (Holds(l))
            return l;
    return nullptr;
}

// Finds the list in force at the range's first sample: one on that sample, or else the last one
// before it. For first sample 120 and lists at 100, 110 and 130, prev ends at 110, s = 130 stops
// the search and the list at 110 is returned.
CWdfSignalListBase* CWdfDecoder::FindFirst()
{
    m_currentFile = DataFile();
    m_currentIndex = m_firstBlock;
    LoadBlock();
    quint64 s = 0;
    CWdfSignalListBase* prev = nullptr;
    CWdfSignalListBase* cur = nullptr;
    for (;;) {
        bool blockStart = true;
        cur = FirstHolding();
        if (cur) {
            s = cur->Sample();
            if (s < m_rangeFirst) {
                blockStart = false;
                for (;;) {
                    prev = cur;
                    cur = NextHolding();
                    if (!cur)
                        break;
                    s = cur->Sample();
                    if (s >= m_rangeFirst)
                        break;
                }
            }
        }
        if (s == m_rangeFirst) {
            if (!blockStart)
                return cur;
            // A second list on the same sample is preferred to the block's opening one. Without
            // it, FirstHolding puts the cursor back where NextHolding moved it from.
            CWdfSignalListBase* next = NextHolding();
            if (next && next->Sample() <= m_rangeFirst)
                return next;
            return FirstHolding();
        }
        if (s > m_rangeFirst || m_currentIndex >= m_lastBlock)
            break;
        ++m_currentIndex;
        LoadBlock();
    }
    // Step back to the last list before the range's first sample.
    if (!prev)
        return nullptr; // the range starts before the signal's first list
    CWdfSignalListBase* c = FirstHolding();
    // The search may have gone on to another block: with prev at 110 and this block opening at
    // 150, prev cannot be here, so the block before is loaded.
    if ((!c || c->Sample() > prev->Sample()) && m_currentIndex > 0) {
        --m_currentIndex;
        LoadBlock();
        c = FirstHolding();
    }
    // The walk puts the block's cursor on prev, where Next and Previous need it. The match is by
    // pointer, not by sample.
    while (c && c != prev)
        c = NextHolding();
    return c;
}

CWdfSignalListBase* CWdfDecoder::FindFirstHolding()
{
    m_currentFile = DataFile();
    const quint32 n = BlockCount();
    for (m_currentIndex = 0; m_currentIndex < n; ++m_currentIndex) {
        LoadBlock();
        CWdfSignalListBase* l = FirstHolding();
        if (!l)
            continue;
        // A block's opening list gives way to a list of the same sample after it, as in FindFirst.
        CWdfSignalListBase* next = NextHolding();
        if (next && next->Sample() == l->Sample())
            l = next;
        else
            FirstHolding(); // back on the opening list
        return l->Sample() <= m_rangeLast ? l : nullptr;
    }
    m_currentBlock = nullptr;
    return nullptr;
}

CWdfSignalListBase* CWdfDecoder::FindAt(quint64 sample)
{
    // StoreRange is enough because SetLevel searches the blocks itself. The range is now this
    // single sample, so a following Next gives null for any later list.
    StoreRange(sample, sample);
    SetLevel(0, false);
    return FindFirst();
}

CWdfSignalListBase* CWdfDecoder::Next()
{
    CWdfSignalListBase* n = NextHolding();
    while (!n) {
        // A newly entered block opens with the values it carries over: its first list holding
        // the signal is passed over.
        ++m_currentIndex;
        // The limit is the file's block count, not m_lastBlock; the range ends by the sample check
        // below. Dropping the block makes further calls return null too.
        if (m_currentIndex >= BlockCount()) {
            m_currentBlock = nullptr;
            return nullptr;
        }
        LoadBlock();
        if (!FirstHolding())
            continue;
        n = NextHolding();
    }
    return n->Sample() > m_rangeLast ? nullptr : n;
}

CWdfSignalListBase* CWdfDecoder::Previous()
{
    CWdfSignalListBase* p = PreviousHolding();
    while (!p) {
        // Only block 0 bounds the walk back, so lists before the range's first sample are returned
        // as well and the caller has to check.
        if (m_currentIndex == 0)
            return nullptr;
        --m_currentIndex;
        LoadBlock();
        p = LastHolding();
    }
    return p;
}

// Places the cursor for Next or Previous on the outermost list of the edge block, whether or not
// that list holds the signal. m_currentFile has to be set already, as SetLevel does.
CWdfSignalListBase* CWdfDecoder::OpenAtEdge(bool forward)
{
    m_currentIndex = forward ? m_firstBlock : m_lastBlock;
    LoadBlock();
    if (!m_currentBlock)
        return nullptr;
    return forward ? m_currentBlock->First() : m_currentBlock->Last();
}

CWdfSignalListBase* WdfFindNextChange(CWdfDecoder* decoder, quint64 t, quint32 id)
{
    const qint64 samples = decoder->Header().SamplesNr;
    // The last sample is samples - 1, so this also keeps the range from t + 1 from being empty.
    if (samples <= 0 || t >= quint64(samples - 1))
        return nullptr;
    decoder->SelectSignal(id);
    decoder->StoreRange(t + 1, quint64(samples - 1));
    decoder->SetLevel(0, false);
    decoder->OpenAtEdge(true);
    // The first block can begin before t + 1. For t = 149 and lists at 100, 120 and 150, the
    // cursor starts on 100, 120 is passed over and 150 is returned.
    for (CWdfSignalListBase* l = decoder->Next(); l; l = decoder->Next())
        if (l->Sample() >= t + 1)
            return l;
    return nullptr;
}

CWdfSignalListBase* WdfFindPreviousChange(CWdfDecoder* decoder, quint64 t, quint32 id)
{
    // For t = 0, t - 1 would wrap round to the largest quint64.
    if (t == 0)
        return nullptr;
    decoder->SelectSignal(id);
    decoder->StoreRange(0, t - 1);
    decoder->SetLevel(0, false);
    decoder->OpenAtEdge(false);
    for (CWdfSignalListBase* l = decoder->Previous(); l; l = decoder->Previous())
        if (l->Sample() <= t - 1)
            return l;
    return nullptr;
}
