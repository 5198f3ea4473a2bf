#pragma once

#include "sigdb/encode/ElementBuffer.h"
#include "sigdb/write/BlockRecord.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class BlockEncoder;
class EncSignalDefinition;
class EncSignalValueBase;
class EncSignalValueFolded;
class MemoryAccount;
class PipelineStatus;
class BlockWriter;
class SignalList;

// One folding level (1 to 16) of one signal: summarises the entries of the level below in
// windows of 16^L samples and writes them as blocks once more than 2047 are complete.
//
// Completed entries wait in the level's list until Settle (or the block's write) encodes them
// into the bytes of the block being built and folds them into the level above: a capture of
// thousands of signals then holds a few bytes per entry for its levels, not whole entries, and the
// levels above hold only the entry each is building.
class FoldLevel
{
public:
    static constexpr int kMaxLevel = 16;
    // A level writes a block once more than this many of its entries are complete.
    static constexpr int kFlushThreshold = 2047;
    // Entries a level's list keeps room for between settles.
    static constexpr int kKeptEntries = 512;

    // The storage of its list and block buffer is reported to the account when one is given.
    FoldLevel(const EncSignalDefinition* definition, int level, BlockWriter* writer,
              PipelineStatus* status, MemoryAccount* account = nullptr);
    ~FoldLevel();
    FoldLevel(const FoldLevel&) = delete;
    FoldLevel& operator=(const FoldLevel&) = delete;

    // Folds the inputs from `first` up to the first entry that is not present, then writes a
    // block when enough entries are complete.
    void FoldAndMaybeFlush(const quint8* first);
    // The same in pieces: the inputs of one block below arrive in several FoldMore calls, the
    // first of them with blockStart set; MaybeFlush follows the block's last piece.
    void FoldMore(const quint8* first, bool blockStart);
    void MaybeFlush();
    // FoldMore for level 1 of a one-bit signal whose inputs come as bits: an input at every bit
    // set in entries among the first rows bits (bit i of word k: sample first + 64 k + i), its
    // value the same bit of values. Every input but the first has a value other than the row
    // before it, and values holds the value of every row.
    void FoldColumn(const quint64* values, const quint64* entries, int rows, quint64 first,
                    bool blockStart);
    // Encodes the completed entries of this level into the block being built and folds them into
    // the level above, which settles in turn when it got any (every level above: everyLevel);
    // each list settled keeps only the entry being built. Changes nothing that is written.
    void Settle(bool everyLevel = false);
    // Asks for the list object, or for the entry being built (after the list object is in).
    void PrefetchList() const;
    void PrefetchEntries() const;
    // Entries a level's list takes before its owner settles it.
    static constexpr int kSettleEntries = 256;

    // What this level and the levels above hold of the blocks being built, to go back to when
    // the inputs folded since are taken back (no block may have been written in between).
    struct Mark
    {
        int count = 0;
        quint32 inputCount = 0;
        std::vector<quint8> accumulator;
        qint64 bytes = 0;
        quint32 blockEntries = 0;
        quint32 blockInputs = 0;
        quint64 blockBase = 0;
        quint64 packedSample = 0;
        std::vector<quint8> lastEntry;
        bool hadNext = false;
        std::unique_ptr<Mark> next;  // the level above's, when it had one
    };
    // Settles every level first: the entries folded since the mark are the only ones a Restore
    // takes back.
    void SetMark(Mark* mark);
    void Restore(const Mark& mark);
    // Bytes of the completed entries held, encoded or not.
    qint64 HeldBytes() const;
    // Writes everything this level holds as its last block; the level above folds it.
    void FlushLevel();
    // End of a writing pass: every level that has written a block writes the rest.
    void FlushLevels();

    int GetLevel() const { return m_level; }
    quint64 GetWindow() const { return m_window; }
    FoldLevel* GetNextLevel() const { return m_next; }
    // The completed entries not yet settled and the entry being built.
    const SignalList* GetList() const { return m_list; }
    // Entries of the most recent block written by this level (0: none written since the last
    // end-of-pass flush).
    quint32 WrittenEntries() const { return m_record.nrOfEntries; }

private:
    // Folds the inputs from `first` up to `end` or the first entry that is not present (end null:
    // only the latter). blockStart: `first` is the first input of a block of the level below.
    void Fold(const quint8* first, const quint8* end, bool blockStart);
    // Fold's loop for a one-bit signal, without the value views: raw inputs (level 1) or folded
    // ones (the levels above).
    template <bool Raw>
    void FoldBits(const quint8* input, const quint8* end);
    // The same for a bus whose planes fit a 64-bit word (Size bytes, 0: the list's plane size):
    // the accumulator's last, minimum and maximum are held as numbers while its window fills.
    template <bool Raw, int Size>
    void FoldBus(const quint8* input, const quint8* end);
    template <bool Raw>
    void FoldBusOfSize(const quint8* input, const quint8* end);
    void InitAccumulator(const quint8* input);
    void CloseAccumulator();
    // Settle for this level alone; true when it folded entries into the level above.
    bool SettleOwn();
    void Record(Mark* mark) const;
    // Encodes count completed entries from first into the block being built (a first entry of
    // the block that repeats the last value written is left out) and folds them into the level
    // above.
    void StoreCompleted(const quint8* first, int count);

    const EncSignalDefinition* m_definition;
    int m_level;
    quint64 m_window;
    SignalList* m_list;
    EncSignalValueBase* m_input;
    EncSignalValueFolded* m_accumulator;
    bool m_rawInputs;
    quint32 m_inputCount = 0;
    BlockEncoder* m_encoder;
    BlockRecord m_record;
    BlockWriter* m_writer;
    PipelineStatus* m_status;
    MemoryAccount* m_account;
    FoldLevel* m_next = nullptr;

    // The block being built: its stored entries packed (BlockEncoder::PackFoldedEntries), their
    // number, the completed entries since the last block (a left-out repeat included), its first
    // sample, the sample of the last entry packed and the last completed entry.
    ElementBuffer m_bytes;
    quint32 m_blockEntries = 0;
    quint32 m_blockInputs = 0;
    quint64 m_blockBase = 0;
    quint64 m_packedSample = 0;
    std::vector<quint8> m_lastEntry;
    std::vector<quint8> m_building;  // the entry being built, while the list is shrunk
    EncSignalValueBase* m_view;      // an entry of the list's kind, for encoding
};
