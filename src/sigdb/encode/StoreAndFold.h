#pragma once

#include "sigdb/write/BlockRecord.h"

#include "sigdb/encode/ElementBuffer.h"
#include "sigdb/encode/FoldLevel.h"

#include <QObject>
#include <QRunnable>

#include <vector>

class BlockEncoder;
class JobTracker;
class MemoryAccount;
class PipelineStatus;
class BlockWriter;
class SignalList;
class SpareStorage;
class StagedBlockWriter;

// Job of the store-and-fold stage for one signal: writes the published value list as one level-0
// block and folds it into the levels above. Lives as long as the stage; its levels carry over
// from one published list to the next.
class StoreAndFold : public QObject, public QRunnable
{
    Q_OBJECT
public:
    // The block buffers of the signal are reported to the account when one is given.
    StoreAndFold(BlockWriter* writer, SignalList* list, JobTracker* tracker,
                 PipelineStatus* status, MemoryAccount* account = nullptr,
                 QObject* parent = nullptr);
    ~StoreAndFold() override;

    void run() override;
    // The work of one run, in the calling thread: writes the list as one level-0 block and folds
    // it into the levels above. The list itself is left as it is.
    void Store();
    // End of a writing pass: the folding levels write what they still hold.
    void FlushLevels();
    int SignalId() const;
    FoldLevel* FirstLevel() const { return m_level1; }

    // The same work in pieces, for a list that is filled while the block is built: Take encodes
    // the entries the list gained since the last Take into the open block and folds them into
    // level 1, and keeps only the list's last entry (for the next value to be compared with).
    // Close writes the open block and lets level 1 write its own when it holds enough; the list
    // is left empty. Together they write the blocks and levels Store would write for the list
    // holding every entry taken since the last Close.
    // endSample: where the block will end at the earliest (the end of the rows being split), to
    // size the open block's storage from; 0 when not known.
    void Take(quint64 endSample = 0);
    // Take for a one-bit signal whose values come as bits rather than in the list: values holds
    // the values of rows samples from firstSample on (bit i of word k: sample firstSample +
    // 64 k + i). The entries are those the list would have been given for these rows: the first
    // row when the list holds no entry or its value differs from the list's last one, then every
    // row whose value differs from the row before. Returns their number.
    int TakeBits(const quint64* values, int rows, quint64 firstSample, quint64 endSample = 0);
    // Entries the list keeps room for between blocks.
    static constexpr int kKeptListEntries = 512;
    // Storage the list keeps from one Take to the next (the lists of a run of a few dense signals
    // take this much between two drains, again and again).
    static constexpr qint64 kMaxListBytes = 512 * 1024;
    void Close();
    // A Take's first touches of this signal's memory miss the caches when thousands of signals
    // take turns: a drain asks for them a few signals ahead, in steps that each follow pointers the
    // step before brought in (step 0: this object; 1: the list's and level 1's storage cursors and
    // level 1's object; 2: level 1's list; 3: its storage).
    void Prefetch(int step) const;
    // Where the open block takes large storage from and gives it back to (none: its own), and
    // the staged writer that a dense block is handed over to in that storage (none: the block is
    // written through the writer like the others).
    void SetSpareStorage(SpareStorage* spare, StagedBlockWriter* handOver = nullptr)
    {
        m_spare = spare;
        m_handOver = spare ? handOver : nullptr;
    }
    // Entries taken since the last Close, a first one that repeats the block before included
    // (what the list would hold for Store).
    quint32 Pending() const { return m_pending; }
    // Bytes held for the blocks being built: the open block's storage and level 1's entries.
    qint64 HeldBytes() const;
    // The same with the open block's bytes instead of its storage (a dense block takes storage
    // for the rows' end when it begins).
    qint64 UsedBytes() const;

    // The state of the pieces before a Take, to go back to when the entries taken since are
    // taken back (no Close in between).
    struct Mark
    {
        int listCount = 0;
        bool listTaken = false;
        std::vector<quint8> listEntry;  // the list's kept entry, if any
        qint64 length = 0;
        quint32 encoded = 0;
        quint32 pending = 0;
        quint64 base = 0;
        bool packed = false;
        quint64 packedSample = 0;
        std::vector<quint8> last;
        qint64 held = 0;
        qint64 used = 0;
        FoldLevel::Mark level1;
    };
    void SetMark(Mark* mark);
    void Restore(const Mark& mark);

signals:
    void Done(int signalId);

private:
    BlockWriter* m_writer;
    SignalList* m_list;
    JobTracker* m_tracker;
    PipelineStatus* m_status;
    BlockEncoder* m_encoder;
    BlockRecord m_record;
    FoldLevel* m_level1;

    // The open block of Take and Close: its bytes, entries and first sample, the entries taken
    // (a leading repeat included) and the last entry encoded.
    //
    // Thousands of signals each hold an open block until their batch ends: a block is held
    // packed (BlockEncoder::PackRawEntries) and stored when it is written, unless its stored
    // form may outgrow the storage kept between blocks (a dense signal's): it is stored from then
    // on, in the storage a dense block takes.
    ElementBuffer m_open;
    bool m_packed = false;
    quint64 m_packedSample = 0;  // sample of the last entry packed
    bool m_oneBit;
    SpareStorage* m_spare = nullptr;
    StagedBlockWriter* m_handOver = nullptr;
    qint64 m_lastBlockBytes = 0;
    quint32 m_encoded = 0;
    quint32 m_pending = 0;
    quint64 m_base = 0;
    std::vector<quint8> m_last;
    // Readies the open block for `entries` more entries from sample `first` to `last`: begins a
    // block where none is open, stores a packed block that may outgrow the storage kept between
    // blocks, and makes room for them at the open block's cursor in its form (m_packed). Returns
    // whether they begin the block.
    bool OpenFor(quint64 first, quint64 last, int entries, quint64 endSample);
    // Room for bytes more in the open block, which is expected to reach about `expected` bytes.
    void OpenRoom(qint64 bytes, qint64 expected);
    // Stored bytes the open block is expected to reach by endSample (0: not known) when it holds
    // taken entries up to lastSample.
    qint64 ExpectedBytes(quint64 endSample, quint64 lastSample, quint32 taken) const;
    // The open block's entries (packed so far) in their stored form from now on.
    void StoreOpenBlock(quint64 endSample);
    // The list's first entry was taken already (kept only to be compared with).
    bool m_listTaken = false;
};
