#include "sigdb/encode/FoldLevel.h"

#include "sigdb/encode/BitColumns.h"

#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncSignalValueFolded.h"
#include "sigdb/encode/EncSignalValueFoldedBit.h"
#include "sigdb/encode/EncSignalValueFoldedBus.h"
#include "sigdb/encode/EncSignalValueRaw.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/write/BlockWriter.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/encode/StorageStash.h"
#include "sigdb/format/CompactInt.h"

#include <cstdlib>
#include <cstring>

namespace {
// A plane of up to 8 bytes as the unsigned number it holds (its last byte the most significant),
// and back.
template <int Size>
inline quint64 PlaneNumber(const quint8* plane, int size)
{
    const int n = Size > 0 ? Size : size;
    quint64 value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | plane[i];
    return value;
}

template <int Size>
inline void PutPlane(quint8* plane, int size, quint64 value)
{
    const int n = Size > 0 ? Size : size;
    for (int i = 0; i < n; ++i, value >>= 8)
        plane[i] = quint8(value);
}
} // namespace

FoldLevel::FoldLevel(const EncSignalDefinition* definition, int level, BlockWriter* writer,
                     PipelineStatus* status, MemoryAccount* account)
    : m_definition(definition)
    , m_level(level)
    // 16^L; from level 14 on the window is wider than any 56-bit sample range.
    , m_window(level >= 15 ? ~Q_UINT64_C(0) : Q_UINT64_C(1) << (4 * level))
    // Small lists: a level's completed entries leave it at every Settle.
    , m_list(new SignalList(definition, SignalList::FoldedKindFor(*definition), 16, 128))
    , m_rawInputs(level == 1)
    , m_encoder(new BlockEncoder(definition, level))
    , m_writer(writer)
    , m_status(status)
    , m_account(account)
{
    if (account)
        m_list->SetAccount(account);
    m_bytes.SetValueSize(1);
    m_bytes.SetElementSize(1);
    // Held for thousands of signals at once until their blocks fill: little room to spare (the
    // levels high up hold a few entries for a long time).
    m_bytes.SetInitialCount(64);
    m_bytes.SetGrowCount(512);
    m_bytes.SetGrowDivisor(4);
    if (account)
        m_bytes.SetAccount(account);
    m_lastEntry.resize(size_t(m_list->ElementSize()));
    m_building.resize(size_t(m_list->ElementSize()));
    m_view = m_list->NewView();
    m_accumulator = static_cast<EncSignalValueFolded*>(m_list->NewView());
    if (m_rawInputs)
        m_input = new EncSignalValueRaw(m_list->PlaneSize());
    else
        m_input = m_list->NewView();
    m_record.definition = definition;
    m_record.foldingLevel = level;
}

FoldLevel::~FoldLevel()
{
    delete m_next;
    delete m_encoder;
    delete m_input;
    delete m_accumulator;
    delete m_view;
    delete m_list;
}

void FoldLevel::InitAccumulator(const quint8* input)
{
    m_accumulator->SetEntry(m_list->Current());
    m_input->SetEntry(const_cast<quint8*>(input));
    if (m_rawInputs)
        m_accumulator->InitFromRaw(*m_input);
    else
        m_accumulator->InitFromFolded(static_cast<const EncSignalValueFolded&>(*m_input));
    SignalList::SetPresent(m_list->Current(), true);
    m_inputCount = 1;
}

void FoldLevel::CloseAccumulator()
{
    // The entry being built becomes a completed one; the slot after it is not present.
    m_list->Append();
}

void FoldLevel::Fold(const quint8* first, const quint8* end, bool blockStart)
{
    const int inputSize = m_rawInputs ? m_list->PlaneSize() + 8 : m_list->ElementSize();
    const quint8* input = first;
    if (!input || input == end || !SignalList::IsPresent(input))
        return;
    if (!SignalList::IsPresent(m_list->Current())) {
        // A new block begins. An input that repeats the last entry of the block before adds
        // nothing to it. Within a block the inputs meet the entry being built instead: the
        // last entry written long before says nothing about them.
        if (blockStart && m_list->HasPrevious()) {
            m_input->SetEntry(const_cast<quint8*>(input));
            if (m_list->PreviousValueView()->Equals(*m_input))
                input += inputSize;
        }
        if (input == end || !SignalList::IsPresent(input))
            return;
        InitAccumulator(input);
        input += inputSize;
    }
    if (m_list->GetKind() == SignalList::FoldedBit && m_list->PlaneSize() == 1) {
        if (m_rawInputs)
            FoldBits<true>(input, end);
        else
            FoldBits<false>(input, end);
        return;
    }
    if (m_list->GetKind() == SignalList::FoldedBus && m_list->PlaneSize() <= 8) {
        if (m_rawInputs)
            FoldBusOfSize<true>(input, end);
        else
            FoldBusOfSize<false>(input, end);
        return;
    }
    m_accumulator->SetEntry(m_list->Current());
    for (; input != end && SignalList::IsPresent(input); input += inputSize) {
        const quint64 sample = SignalList::Sample(input);
        m_input->SetEntry(const_cast<quint8*>(input));
        if (sample - m_accumulator->GetSample() < m_window) {
            if (m_rawInputs)
                m_accumulator->AccumulateRaw(*m_input);
            else
                m_accumulator->AccumulateFolded(static_cast<const EncSignalValueFolded&>(*m_input));
            ++m_inputCount;
        } else if (m_inputCount == 1 && m_accumulator->Equals(*m_input) &&
                   !m_accumulator->HasChange()) {
            // The same constant summary again: the accumulator goes on.
        } else {
            CloseAccumulator();
            InitAccumulator(input);
        }
    }
}

template <bool Raw>
void FoldLevel::FoldBits(const quint8* input, const quint8* end)
{
    // A one-bit signal, the bulk of a wide capture's folding: level 1 takes raw inputs of one
    // byte, the levels above entries of first, last and change bytes, into entries of first, last
    // and change bytes; the same steps as the views take.
    const int inputSize = Raw ? 8 + 1 : m_list->ElementSize();
    constexpr int kFirst = 8 + EncSignalValueFoldedBit::kFirst;
    constexpr int kLast = 8 + EncSignalValueFoldedBit::kLast;
    constexpr int kChange = 8 + EncSignalValueFoldedBit::kChange;
    quint8* accumulator = m_list->Current();
    quint64 accumulatorSample = SignalList::Sample(accumulator);
    for (; input != end && SignalList::IsPresent(input); input += inputSize) {
        const quint64 sample = SignalList::Sample(input);
        // A raw input is a value: first and last, no change of its own.
        const quint8 first = input[kFirst];
        const quint8 last = Raw ? first : input[kLast];
        const quint8 change = Raw ? 0 : input[kChange];
        if (sample - accumulatorSample < m_window) {
            // Goes on from the accumulator's last value without a change of its own, or not.
            if (first != accumulator[kLast] || change != 0)
                accumulator[kChange] = 1;
            accumulator[kLast] = last;
            ++m_inputCount;
        } else if (m_inputCount == 1 && change == 0 && accumulator[kChange] == 0 &&
                   accumulator[kFirst] == first && accumulator[kLast] == last) {
            // The same constant summary again: the accumulator goes on.
        } else {
            CloseAccumulator();
            accumulator = m_list->Current();
            SignalList::SetPresentSample(accumulator, sample);
            accumulator[kFirst] = first;
            accumulator[kLast] = last;
            accumulator[kChange] = change;
            accumulatorSample = sample;
            m_inputCount = 1;
        }
    }
}

template <bool Raw>
void FoldLevel::FoldBusOfSize(const quint8* input, const quint8* end)
{
    switch (m_list->PlaneSize()) {
    case 1:
        FoldBus<Raw, 1>(input, end);
        break;
    case 2:
        FoldBus<Raw, 2>(input, end);
        break;
    case 4:
        FoldBus<Raw, 4>(input, end);
        break;
    case 8:
        FoldBus<Raw, 8>(input, end);
        break;
    default:
        FoldBus<Raw, 0>(input, end);
        break;
    }
}

template <bool Raw, int Size>
void FoldLevel::FoldBus(const quint8* input, const quint8* end)
{
    // The steps the views take (AccumulateRaw / AccumulateFolded, InitFromRaw / InitFromFolded,
    // Equals, HasChange) on the planes first, last, minimum and maximum, compared as the unsigned
    // numbers they hold.
    const int size = Size > 0 ? Size : m_list->PlaneSize();
    const int inputSize = Raw ? 8 + size : m_list->ElementSize();
    const int kFirst = 8 + EncSignalValueFolded::kFirst * size;
    const int kLast = 8 + EncSignalValueFolded::kLast * size;
    const int kMinimum = 8 + EncSignalValueFoldedBus::kMinimum * size;
    const int kMaximum = 8 + EncSignalValueFoldedBus::kMaximum * size;
    const quint64 window = m_window;
    quint8* accumulator = m_list->Current();
    quint64 accumulatorSample = SignalList::Sample(accumulator);
    quint64 first = PlaneNumber<Size>(accumulator + kFirst, size);
    quint64 last = PlaneNumber<Size>(accumulator + kLast, size);
    quint64 minimum = PlaneNumber<Size>(accumulator + kMinimum, size);
    quint64 maximum = PlaneNumber<Size>(accumulator + kMaximum, size);
    quint32 inputs = m_inputCount;
    auto store = [&] {
        PutPlane<Size>(accumulator + kLast, size, last);
        PutPlane<Size>(accumulator + kMinimum, size, minimum);
        PutPlane<Size>(accumulator + kMaximum, size, maximum);
    };
    for (; input != end && SignalList::IsPresent(input); input += inputSize) {
        const quint64 sample = SignalList::Sample(input);
        // A raw input is a value: first, last, minimum and maximum alike.
        const quint64 inLast = PlaneNumber<Size>(input + (Raw ? 8 : kLast), size);
        const quint64 inMinimum = Raw ? inLast : PlaneNumber<Size>(input + kMinimum, size);
        const quint64 inMaximum = Raw ? inLast : PlaneNumber<Size>(input + kMaximum, size);
        if (sample - accumulatorSample < window) {
            last = inLast;
            minimum = inMinimum < minimum ? inMinimum : minimum;
            maximum = inMaximum > maximum ? inMaximum : maximum;
            ++inputs;
            continue;
        }
        const quint64 inFirst = Raw ? inLast : PlaneNumber<Size>(input + kFirst, size);
        if (inputs == 1 && minimum == maximum && inFirst == first && inLast == last &&
            (Raw || (inMinimum == minimum && inMaximum == maximum))) {
            // The same constant summary again: the accumulator goes on.
            continue;
        }
        store();
        CloseAccumulator();
        accumulator = m_list->Current();
        SignalList::SetPresentSample(accumulator, sample);
        first = inFirst;
        last = inLast;
        minimum = inMinimum;
        maximum = inMaximum;
        PutPlane<Size>(accumulator + kFirst, size, first);
        accumulatorSample = sample;
        inputs = 1;
    }
    store();
    m_inputCount = inputs;
}

void FoldLevel::FoldColumn(const quint64* values, const quint64* entries, int rows, quint64 first,
                           bool blockStart)
{
    if (m_level > kMaxLevel || (m_status && m_status->Failed()))
        return;
    Q_ASSERT(m_rawInputs && m_list->GetKind() == SignalList::FoldedBit && m_list->PlaneSize() == 1);
    constexpr int kFirst = 8 + EncSignalValueFoldedBit::kFirst;
    constexpr int kLast = 8 + EncSignalValueFoldedBit::kLast;
    constexpr int kChange = 8 + EncSignalValueFoldedBit::kChange;
    auto valueAt = [values](int row) {
        return quint8((values[unsigned(row) / 64] >> (unsigned(row) % 64)) & 1);
    };
    // An input as the list would hold it, for the steps Fold takes one input at a time.
    auto foldOne = [&](int row, bool start) {
        quint8 input[8 + 1];
        const quint64 word = ((first + quint64(row)) & EncSignalValueBase::kSampleMask) |
                             EncSignalValueBase::kPresentFlag;
        std::memcpy(input, &word, sizeof word);
        input[8] = valueAt(row);
        Fold(input, input + sizeof input, start);
    };
    int row = BitColumns::NextBit(entries, 0, rows);
    // Until an entry is being built, and for an input that meets the entry's last value (which
    // none but the first can), the inputs go one at a time.
    while (row < rows && (!SignalList::IsPresent(m_list->Current()) ||
                          valueAt(row) == m_list->Current()[kLast])) {
        foldOne(row, blockStart);
        blockStart = false;
        row = BitColumns::NextBit(entries, row + 1, rows);
    }
    if (row >= rows)
        return;
    // Every input now changes the value: those within the window of the entry being built mark
    // it changed and leave their last value in it, the next one begins an entry.
    quint8* accumulator = m_list->Current();
    quint64 accumulatorSample = SignalList::Sample(accumulator);
    quint32 inputs = m_inputCount;
    const quint64 window = m_window;
    // Closes the entry being built and begins one at the input in row `at`.
    auto begin = [&](int at, quint8 value) {
        CloseAccumulator();
        accumulator = m_list->Current();
        SignalList::SetPresentSample(accumulator, first + quint64(at));
        accumulator[kFirst] = value;
        accumulator[kLast] = value;
        accumulator[kChange] = 0;
        accumulatorSample = first + quint64(at);
        inputs = 1;
    };
    // The same constant summary again: the entry being built goes on.
    auto repeats = [&](quint8 value) {
        return inputs == 1 && accumulator[kChange] == 0 && accumulator[kFirst] == value &&
               accumulator[kLast] == value;
    };
    // The next input from row on; at once when row is one.
    auto next = [entries, rows](int row) {
        return row < rows && (entries[unsigned(row) / 64] >> (unsigned(row) % 64)) & 1
                   ? row
                   : BitColumns::NextBit(entries, row, rows);
    };
    // The first row from row on that is not an input.
    auto onesEnd = [entries, rows](int row) {
        while (row < rows) {
            const quint64 gaps = ~entries[unsigned(row) / 64] >> (unsigned(row) % 64);
            if (gaps)
                return qMin(rows, row + __builtin_ctzll(gaps));
            row = int(64 * (unsigned(row) / 64 + 1));
        }
        return rows;
    };
    while (row < rows) {
        const unsigned k = unsigned(row) / 64;
        if (entries[k] != ~Q_UINT64_C(0)) {
            // Rows without an input in this word: its inputs one after the other.
            quint64 bits = entries[k] & (~Q_UINT64_C(0) << (unsigned(row) % 64));
            if (64 * (k + 1) > unsigned(rows))
                bits &= (Q_UINT64_C(1) << (unsigned(rows) % 64)) - 1;
            const quint64 value = values[k];
            for (; bits; bits &= bits - 1) {
                const int bit = __builtin_ctzll(bits);
                const int at = int(64 * k) + bit;
                const quint8 v = quint8((value >> bit) & 1);
                if (first + quint64(at) - accumulatorSample < window) {
                    accumulator[kChange] = 1;
                    accumulator[kLast] = v;
                    ++inputs;
                } else if (!repeats(v)) {
                    begin(at, v);
                }
            }
            row = BitColumns::NextBit(entries, int(64 * (k + 1)), rows);
            continue;
        }
        // An input in every row of this word.
        const quint64 sample = first + quint64(row);
        if (sample - accumulatorSample < window) {
            const quint64 windowEnd = accumulatorSample - first + window;
            const int end = windowEnd >= quint64(rows) ? rows : int(windowEnd);
            accumulator[kChange] = 1;
            accumulator[kLast] = valueAt(end - 1);
            inputs += k == unsigned(end - 1) / 64 ? quint32(end - row)
                                                  : quint32(BitColumns::CountBits(entries, row, end));
            row = next(end);
            continue;
        }
        const quint8 value = valueAt(row);
        if (repeats(value)) {
            row = next(row + 1);
            continue;
        }
        // Where every row is an input, the entries follow each other a window apart, each changed
        // and ending with the value of its window's last row: written in place, the last of them
        // the entry being built.
        const int windows = (onesEnd(row) - row) / int(window);
        if (windows == 0) {
            begin(row, value);
            row = next(row + 1);
            continue;
        }
        CloseAccumulator();
        const int size = m_list->ElementSize();
        quint8* slot = m_list->Reserve(windows);
        for (int j = 0, at = row; j < windows; ++j, at += int(window), slot += size) {
            SignalList::SetPresentSample(slot, first + quint64(at));
            slot[kFirst] = valueAt(at);
            slot[kLast] = valueAt(at + int(window) - 1);
            slot[kChange] = 1;
        }
        m_list->CommitFilled(windows - 1);
        accumulator = m_list->Current();
        SignalList::SetPresent(accumulator, true);
        accumulatorSample = SignalList::Sample(accumulator);
        inputs = quint32(window);
        row = next(row + windows * int(window));
    }
    m_inputCount = inputs;
}

void FoldLevel::PrefetchList() const
{
    PrefetchLines(m_list, int(sizeof *m_list));
}

void FoldLevel::PrefetchEntries() const
{
    __builtin_prefetch(m_list->Current(), 1);
}

void FoldLevel::FoldAndMaybeFlush(const quint8* first)
{
    FoldMore(first, true);
    MaybeFlush();
}

void FoldLevel::FoldMore(const quint8* first, bool blockStart)
{
    if (m_level > kMaxLevel || (m_status && m_status->Failed()))
        return;
    Fold(first, nullptr, blockStart);
}

void FoldLevel::MaybeFlush()
{
    if (m_level > kMaxLevel || (m_status && m_status->Failed()))
        return;
    if (m_blockInputs + quint32(m_list->Count()) > quint32(kFlushThreshold))
        FlushLevel();
}

void FoldLevel::Settle(bool everyLevel)
{
    for (FoldLevel* level = this; level; level = level->m_next) {
        if (level->m_level > kMaxLevel || (m_status && m_status->Failed()))
            return;
        if (!level->SettleOwn() && !everyLevel)
            return;
    }
}

bool FoldLevel::SettleOwn()
{
    const int count = m_list->Count();
    if (count == 0)
        return false;
    const quint32 stored = m_blockEntries;
    StoreCompleted(m_list->Entries().At(0), count);
    // Only the entry being built stays, at the start of the list.
    const bool building = SignalList::IsPresent(m_list->Current());
    if (building)
        std::memcpy(m_building.data(), m_list->Current(), m_building.size());
    // Storage for a few settles' worth of entries stays: a busy signal settles often.
    if (m_list->Entries().GetCapacity() > qint64(kKeptEntries) * m_list->ElementSize())
        m_list->TruncateAndShrink(0);
    else
        m_list->Truncate(0);
    if (building)
        std::memcpy(m_list->Current(), m_building.data(), m_building.size());
    return m_blockEntries != stored && m_next != nullptr;
}

void FoldLevel::StoreCompleted(const quint8* first, int count)
{
    const int elementSize = m_list->ElementSize();
    const quint8* const end = first + qptrdiff(count) * elementSize;
    const quint8* from = first;
    if (m_blockInputs == 0 && m_list->HasPrevious()) {
        // Repeats the last value of the block before: nothing to store.
        m_view->SetEntry(const_cast<quint8*>(from));
        if (m_list->PreviousValueView()->Equals(*m_view))
            from += elementSize;
    }
    m_blockInputs += quint32(count);
    std::memcpy(m_lastEntry.data(), end - elementSize, size_t(elementSize));
    if (from == end)
        return;
    const bool blockStart = m_blockEntries == 0;
    if (blockStart) {
        m_blockBase = SignalList::Sample(from);
        m_packedSample = m_blockBase;
    }
    const int entries = int((end - from) / elementSize);
    // The block is held packed until it is written: a capture of thousands of signals holds the
    // blocks of all their levels at once. A few entries at a time are packed in place where the
    // storage has room for their longest encoding, else aside and then added: the storage grows
    // by what they took, not by room for the longest encoding (ten times as much for most
    // entries, which left every level of every signal with hundreds of bytes to spare).
    constexpr int kChunk = 32;
    const int most = m_encoder->MaxPackedSize();
    thread_local std::vector<quint8> aside;
    if (aside.size() < size_t(kChunk) * size_t(most))
        aside.resize(size_t(kChunk) * size_t(most));
    for (const quint8* chunk = from; chunk < end; chunk += qptrdiff(kChunk) * elementSize) {
        const quint8* chunkEnd = end - chunk > qptrdiff(kChunk) * elementSize
                                     ? chunk + qptrdiff(kChunk) * elementSize
                                     : end;
        const bool inPlace = m_bytes.Start() && m_bytes.End() - m_bytes.GetCursor() > kChunk * most;
        quint8* out = inPlace ? m_bytes.GetCursor() : aside.data();
        const quint8* written = m_encoder->PackFoldedEntries(chunk, chunkEnd, elementSize, m_window,
                                                             &m_packedSample, m_view, out);
        const int length = int(written - out);
        if (!inPlace) {
            m_bytes.EnsureRoom(length);
            std::memcpy(m_bytes.GetCursor(), aside.data(), size_t(length));
        }
        m_bytes.Skip(length);
    }
    m_blockEntries += quint32(entries);
    if (m_level < kMaxLevel) {
        if (!m_next)
            m_next = new FoldLevel(m_definition, m_level + 1, m_writer, m_status, m_account);
        m_next->Fold(from, end, blockStart);
    }
}

void FoldLevel::SetMark(Mark* mark)
{
    Settle(true);
    Record(mark);
}

void FoldLevel::Record(Mark* mark) const
{
    mark->count = m_list->Count();
    mark->inputCount = m_inputCount;
    const quint8* slot = m_list->Current();
    mark->accumulator.assign(slot, slot + m_list->ElementSize());
    mark->bytes = m_bytes.Start() ? m_bytes.GetCursor() - m_bytes.Start() : 0;
    mark->blockEntries = m_blockEntries;
    mark->blockInputs = m_blockInputs;
    mark->blockBase = m_blockBase;
    mark->packedSample = m_packedSample;
    mark->lastEntry = m_lastEntry;
    mark->hadNext = m_next != nullptr;
    if (m_next) {
        if (!mark->next)
            mark->next.reset(new Mark);
        m_next->Record(mark->next.get());
    }
}

void FoldLevel::Restore(const Mark& mark)
{
    // Settled entries left the list for good: a mark is set with none unsettled, or the list
    // still holds them.
    m_list->Truncate(mark.count);
    std::memcpy(m_list->Current(), mark.accumulator.data(), mark.accumulator.size());
    m_inputCount = mark.inputCount;
    if (m_bytes.Start()) {
        m_bytes.Reset();
        m_bytes.Skip(int(mark.bytes));
    }
    m_blockEntries = mark.blockEntries;
    m_blockInputs = mark.blockInputs;
    m_blockBase = mark.blockBase;
    m_packedSample = mark.packedSample;
    m_lastEntry = mark.lastEntry;
    if (!mark.hadNext) {
        delete m_next;
        m_next = nullptr;
    } else if (m_next) {
        m_next->Restore(*mark.next);
    }
}

qint64 FoldLevel::HeldBytes() const
{
    return qint64(m_list->Count()) * m_list->ElementSize() + m_bytes.GetCapacity();
}

void FoldLevel::FlushLevel()
{
    if (SignalList::IsPresent(m_list->Current()))
        CloseAccumulator();
    SettleOwn();
    if (m_blockInputs == 0) {
        m_list->ClearPrevious();
    } else {
        if (m_blockEntries > 0 && !(m_status && m_status->Failed())) {
            m_encoder->EncodePacked(m_bytes.Start(), m_blockEntries, m_blockBase, m_window);
            m_record.bytes = m_encoder->Bytes();
            m_record.length = m_encoder->Length();
            m_record.startSample = m_blockBase;
            m_record.nrOfEntries = m_blockEntries;
            m_record.fileOffset = -1;
            if (m_writer->WriteBlock(m_record) != 0) {
                if (m_status)
                    m_status->Fail();
            } else if (m_next) {
                // It has folded this block's entries already.
                m_next->MaybeFlush();
            }
        }
        m_list->SetPreviousFrom(m_lastEntry.data());
    }
    // Between blocks a level keeps only its first allocation: a capture may hold thousands of
    // signals, each with its levels for the whole pass.
    qint64 capacity = 0;
    quint8* storage = m_bytes.Release(&capacity);
    StorageStash::GiveHere(storage, capacity);
    m_blockEntries = 0;
    m_blockInputs = 0;
    m_list->Trim(0);
    m_inputCount = 0;
}

void FoldLevel::FlushLevels()
{
    for (FoldLevel* level = this; level; level = level->m_next) {
        if (level->m_record.nrOfEntries != 0) {
            level->FlushLevel();
            level->m_record.nrOfEntries = 0;
        }
    }
}
