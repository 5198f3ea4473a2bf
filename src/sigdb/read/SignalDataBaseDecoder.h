#pragma once

#include "foundation/messages/VelLog.h"
#include "sigdb/read/BlockDecoderSet.h"
#include "sigdb/read/BlockEntry.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SignalValueRequest.h"

#include <QHash>
#include <QObject>
#include <QVector>

#include <memory>

class BlockCache;
class BlockIndexEntry;
class FileIndex;
struct FileIndexLists;
class FileReader;
class SdfFile;
class SignalDefinition;
class SignalTable;
class SignalValue;
class SignalValueFoldedBit;
class SignalValueFoldedBus;
class SignalValueRaw;
class SignalStream;

// The read interface of one signal database file: which signals exist, how many samples and
// captures it holds, a signal's value at a sample and folding level, and its previous and next
// value changes.
//
// There is one value object per (signal, value kind): every query on that signal and kind returns
// the same object, repositioned. Not thread-safe: the owner serialises all calls, and sets keep
// around a batch of queries whose answers must stay valid together.
class SignalDataBaseDecoder : public QObject
{
    Q_OBJECT

public:
    explicit SignalDataBaseDecoder(QObject *parent = nullptr);
    ~SignalDataBaseDecoder() override;

    // 0, -1, -2 to -6, -10 or -20 (SdfReadResult).
    int Open(SdfFile *file);
    // The same for another reader of a file open here: it takes this decoder's block index
    // (ShareIndex of the decoder that has the file open) instead of building a copy, unless the
    // file's index records do not list exactly its blocks.
    int Open(SdfFile *file, std::shared_ptr<const FileIndexLists> index);
    // The open file's block index, read-only from now on, for other readers of the same file
    // (null when none is open). It stays valid for them after this decoder closes or reopens.
    std::shared_ptr<const FileIndexLists> ShareIndex();
    void Close();
    QString GetFileName() const;
    qint32 GetHeaderEnd() const;
    const SamplesInfo *GetSamplesInfo() const { return m_samplesInfo.get(); }

    const SignalDefinition *GetSignalDefinition(quint32 id) const;
    QVector<SignalDefinition *> GetSignalDefinitions() const;
    QVector<quint32> GetSignalIds() const;
    bool AreSignalsDefined(const QVector<quint32> &ids) const;
    // The id of the signal added last, -1 when there is none.
    qint64 GetLastSignalId() const;
    quint8 GetMaxFoldingLevel(quint32 id) const;

    void SetKeepBlockCache(const bool *keep);
    bool GetKeepBlockCache() const;
    // Bytes of decoded blocks this decoder holds at most (beyond the block just loaded), kept over
    // Open and Close; 0: the cache's default. For readers that share a memory budget.
    void SetCacheBudget(size_t bytes);

    // The value valid at the request's sample (the first change when the sample precedes every
    // change), or null.
    SignalValue *GetValue(const SignalValueRequest *request);
    // Makes the request's (level, signal) current without searching; its value object,
    // positioned where that signal was left.
    SignalValue *SelectSignal(const SignalValueRequest *request);
    SignalValue *GetCurrentValue() const { return m_currentValue; }
    // The change before / after the current one, or null; a limit of -1 means none, else a change
    // below the lower or above the upper limit gives null.
    SignalValue *GetPreviousValue(const qint64 *lowerLimit);
    SignalValue *GetNextValue(const qint64 *upperLimit);
    // Every signal forgets where it was: no decoded block stays held for a position (each one
    // pins its block against eviction, so a reader that visits many signals would otherwise keep
    // one block per signal beyond its budget). Values handed out before are no longer valid;
    // stepping needs a GetValue first.
    void ReleasePositions();
    // The changes after the current one that follow it within one block, read in place: as many
    // as GetNextValue would give one by one (without a limit) up to the last of them stored next
    // to the first (DecodedBlock::TakeRest: the block's end, or the end of its piece of memory).
    // The last of them becomes the current change. An empty run when there is no later change.
    BlockRun GetNextRun();

    // A stream of the (signal, level)'s changes read past the block cache, for one walk forward
    // through them; null when the signal is not defined. It must not outlive the file: Open and
    // Close end it.
    std::unique_ptr<SignalStream> OpenStream(quint32 id, quint8 level) const;

    // About how many changes (signal, level) has in the samples first .. last, from the entry
    // counts of its blocks there (a few dozen of them read at most, evenly spread): for sharing
    // out work by signal. 0 when it has none or its blocks cannot be read.
    quint64 EstimateChanges(quint32 id, quint8 level, quint64 first, quint64 last);

    BlockEntry CurrentEntry() const;
    BlockEntry PreviousEntry();
    BlockEntry NextEntry();

    // Bytes of decoded blocks held.
    size_t CachedBytes() const;

signals:
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);

private:
    SignalValue *ValueObject(const SignalValueRequest *request);
    bool LoadBlock(const BlockIndexEntry *entry);
    bool EnsureCached(const BlockIndexEntry *entry);
    BlockEntry StepPrevious();
    BlockEntry StepNext();

    std::unique_ptr<SignalTable> m_table;
    std::unique_ptr<BlockCache> m_cache;
    size_t m_cacheBudget = 0;
    std::unique_ptr<FileIndex> m_index;
    std::unique_ptr<SamplesInfo> m_samplesInfo;
    std::unique_ptr<FileReader> m_reader;
    SignalValueRequest m_request;
    BlockDecoderSet m_decoders;
    SignalValue *m_currentValue = nullptr;
    QHash<quint32, SignalValueRaw *> m_rawValues;
    QHash<quint32, SignalValueFoldedBit *> m_foldedBitValues;
    QHash<quint32, SignalValueFoldedBus *> m_foldedBusValues;
};
