/*
 * Turns the rows of a sample buffer into lists of changes per signal: an entry holds a sample
 * number and the value the signal has from there on. Where no two signals share a bit and none
 * reaches past the row, neighbouring rows are compared word by word and a changed bit leads to the
 * signal that owns it; otherwise every signal is taken out separately, slice by slice. run() fills
 * the lists of one output as a pool job, while Append() continues the given lists and stops once
 * they outgrow a budget. The row paths write through cursors of their own, so a list knows nothing
 * of its new entries until Commit, which has to come before a drain and before returning.
 */
#include "sigdb/encode/SplitSamples.h"

#include "sigdb/encode/AllSignalsList.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesWithTimestampBuffer.h"
#include "sigdb/encode/SignalList.h"

#include <cstring>
#include <limits>

namespace {
// Rows are split in slices of about this many bytes, every signal over one slice before the next,
// so that a slice stays in the cache while all its signals are taken out of it.
constexpr int kSliceBytes = 64 * 1024;

// Takes eight bytes from any address, aligned or not, so near the end of a row it reads into what
// follows and the caller masks that off. The bit arithmetic here counts the byte at p as the
// lowest of the word, as on a little-endian machine.
inline quint64 Load64(const quint8* p)
{
    quint64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
} // namespace

SplitSamples::SplitSamples(JobTracker* tracker, const PipelineStatus* status, QObject* parent)
    : QObject(parent)
    , m_tracker(tracker)
    , m_status(status)
{
    // The thread pool must not delete the object after run(): it is given new buffers and run
    // again, and keeps its prepared row layout in between.
    setAutoDelete(false);
}

void SplitSamples::SetInput(SamplesBuffer* buffer, int index)
{
    m_input = buffer;
    m_inputIndex = index;
    // In a buffer with timestamps the stamp follows the row's signal bytes, so the row size is
    // also its offset. With -1 the sample numbers are counted up from the buffer's first one.
    auto* stamped = dynamic_cast<SamplesWithTimestampBuffer*>(buffer);
    m_stampOffset = stamped ? stamped->RowSize() : -1;
}

void SplitSamples::SetOutput(AllSignalsList* list, int index)
{
    m_output = list;
    m_outputIndex = index;
}

void SplitSamples::run()
{
    JobTracker::Enter();
    m_append = false;
    m_sink = nullptr;
    m_budget = std::numeric_limits<qint64>::max();
    // The row layout is worked out again only for another output object, so the signals of an
    // output have to stay the same from run to run.
    if (m_preparedFor != m_output) {
        m_preparedFor = m_output;
        m_lists.clear();
        for (int i = 0; i < m_output->Count(); ++i)
            m_lists.append(m_output->At(i));
        m_disjoint = PrepareRows();
    }
    // After a failure the rows are skipped, but Done is still emitted with both indices and the
    // tracker still hears of the end.
    if (!m_status || !m_status->Failed()) {
        if (m_disjoint)
            SplitRows();
        else
            SplitSlices();
    }
    // Copied while the members still belong to this run: a receiver of Done may set the object up
    // for its next buffer, so after the signal only the local tracker pointer is used.
    const int inputIndex = m_inputIndex;
    const int outputIndex = m_outputIndex;
    JobTracker* tracker = m_tracker;
    tracker->Sync();
    emit Done(inputIndex, outputIndex);
    tracker->Finished();
}

// On false the lists hold part of the buffer: m_rowsSplit tells how many rows went in and m_kept
// how many bytes they took. It is up to the caller to take those entries back.
bool SplitSamples::Append(SamplesBuffer* buffer, const QVector<SignalList*>& lists, qint64 budget,
                          Sink* sink)
{
    m_sink = sink;
    SetInput(buffer, -1);
    // The lists now differ from those of the last output, so a later run() has to prepare again
    // even for the same one.
    m_preparedFor = nullptr;
    m_lists = lists;
    m_append = true;
    // A single list cannot be divided among smaller jobs, so it gets no limit and is split to the
    // end whatever it takes.
    m_budget = lists.size() > 1 ? budget : std::numeric_limits<qint64>::max();
    m_disjoint = PrepareRows();
    return m_disjoint ? SplitRows() : SplitSlices();
}

bool SplitSamples::SplitSlices()
{
    m_kept = 0;
    m_rowsSplit = 0;
    const int rows = m_input->RowCount();
    // Rows of 100 bytes give slices of 655 rows; a row longer than a slice still gives one, so the
    // loop moves on.
    const int slice = qMax(1, kSliceBytes / qMax(1, m_input->Stride()));
    qint64 held = 0;  // what the sink holds
    qint64 listed = 0;  // what the lists took since they were drained
    for (int first = 0; first < rows; first += slice) {
        const int end = qMin(rows, first + slice);
        for (SignalList* list : qAsConst(m_lists)) {
            const int before = list->Count();
            Split(list, first, end);
            listed += qint64(list->Count() - before) * list->ElementSize();
        }
        m_rowsSplit = end;
        // The lists are not drained after the last slice: what they hold then is left to the
        // caller. A drain returns the sink's total, which replaces the old one, and the count of
        // listed bytes starts again from zero.
        if (m_sink && listed > DrainBytes(m_lists.size()) && end < rows) {
            held = m_sink->Drain();
            listed = 0;
        }
        m_kept = held + listed;
        if (OverBudget())
            return false;
    }
    return true;
}

// Builds the map from row bits to signals that the word-wise comparison needs. It returns false
// when a bit has two signals or a signal ends past the row, since the map has room for one owner
// per bit; the caller must then use SplitSlices.
bool SplitSamples::PrepareRows()
{
    const int rowSize = m_stampOffset >= 0 ? m_stampOffset : m_input->Stride();
    const int rowBits = rowSize * 8;
    // Rounded up: a row of 12 bytes is compared as two words, and the upper half of the second
    // belongs to no signal, so whatever lies there is masked out by m_ownedBits.
    const int words = (rowSize + 7) / 8;
    m_signals.clear();
    m_owner.fill(-1, words * 64);
    m_ownedBits.fill(0, words);
    m_singleBits.fill(0, words);
    bool disjoint = true;
    for (int i = 0; i < m_lists.size(); ++i) {
        SignalList* list = m_lists[i];
        Geometry(list);
        const EncSignalDefinition* definition = list->GetDefinition();
        Signal signal{};
        signal.list = list;
        signal.elementSize = list->ElementSize();
        signal.byteOffset = m_byteOffset;
        signal.shift = quint8(m_shift);
        signal.byteWidth = m_byteWidth;
        const int firstBit = definition->GetBitOffset();
        signal.endBit = firstBit + definition->GetWidth();
        const int width = definition->GetWidth();
        // Shifting a 64-bit value by 64 is undefined in C++, hence the separate case for full
        // width.
        signal.mask = width >= 64 ? ~Q_UINT64_C(0) : (Q_UINT64_C(1) << width) - 1;
        // A value that starts at bit 3 of a byte and is 62 bits wide touches nine bytes, so one
        // load cannot hold it although its own width is below 64.
        signal.oneLoad = m_byteWidth + (m_spans ? 1 : 0) <= 8;
        signal.lastByteMask = m_lastByteMask;
        signal.spans = m_spans;
        // Holds the last row in which the signal was kept by the row comparison. Zero matches none
        // of them, as row 0 is kept separately and comparing begins at row 1.
        signal.touched = 0;
        if (signal.endBit > rowBits)
            disjoint = false;
        for (int bit = firstBit; disjoint && bit < signal.endBit; ++bit) {
            if (m_owner[bit] >= 0)
                disjoint = false;
            m_owner[bit] = i;
            m_ownedBits[bit / 64] |= Q_UINT64_C(1) << (bit % 64);
            if (width == 1)
                m_singleBits[bit / 64] |= Q_UINT64_C(1) << (bit % 64);
        }
        m_signals.push_back(signal);
    }
    m_firstWord = 0;
    while (m_firstWord < words && m_ownedBits[m_firstWord] == 0)
        ++m_firstWord;
    m_endWord = words;
    while (m_endWord > m_firstWord && m_ownedBits[m_endWord - 1] == 0)
        --m_endWord;

    // One-bit signals as columns, where the sink takes them so.
    m_byColumns = false;
    m_listBits = m_ownedBits;
    std::vector<int> bitOfSignal(m_signals.size(), -1);
    // Columns carry no sample numbers, just the number of their first row, so buffers with
    // timestamps cannot use them. The bits of a column leave m_listBits, or the row comparison
    // would enter the same changes a second time.
    for (int i = 0; disjoint && m_sink && m_stampOffset < 0 && i < int(m_signals.size()); ++i) {
        const EncSignalDefinition* definition = m_signals[size_t(i)].list->GetDefinition();
        if (definition->GetWidth() != 1 || !m_sink->TakesColumn(i))
            continue;
        const int bit = definition->GetBitOffset();
        m_signals[size_t(i)].column = true;
        bitOfSignal[size_t(i)] = bit;
        m_listBits[bit / 64] &= ~(Q_UINT64_C(1) << (bit % 64));
        m_byColumns = true;
    }
    if (m_byColumns)
        m_columns->SetBits(bitOfSignal);
    // Splitting signal after signal is chosen for the whole set or not at all: one signal that is
    // a column, needs more than one load or changes seldom rules it out. If it holds, m_rowBytes
    // is the most that one row can add to the lists.
    m_bySignal = disjoint && m_sink && !m_signals.empty();
    m_rowBytes = 0;
    for (int i = 0; m_bySignal && i < int(m_signals.size()); ++i) {
        const Signal& signal = m_signals[size_t(i)];
        m_bySignal = !signal.column && signal.oneLoad && signal.byteWidth > 0 && m_sink->ChangesOften(i);
        m_rowBytes += signal.elementSize;
    }
    m_listFirstWord = m_firstWord;
    while (m_listFirstWord < m_endWord && m_listBits[m_listFirstWord] == 0)
        ++m_listFirstWord;
    m_listEndWord = m_endWord;
    while (m_listEndWord > m_listFirstWord && m_listBits[m_listEndWord - 1] == 0)
        --m_listEndWord;
    return disjoint;
}

void SplitSamples::Open(Signal& signal)
{
    signal.cursor = signal.list->Current();
    // The limit leaves room for two entries, the one being written and the end slot. With entries
    // of nine bytes that is 18 bytes, and a header and a value stored as eight bytes each take 16,
    // so the store may spill into the end slot but not past it.
    signal.limit = signal.list->Entries().End() - 2 * signal.elementSize;
    if (signal.cursor > signal.limit) {
        signal.list->Reserve(1);
        signal.cursor = signal.list->Current();
        signal.limit = signal.list->Entries().End() - 2 * signal.elementSize;
    }
}

// The number of new entries follows from how far the cursor has moved from the list's own end.
// Afterwards the cursor is out of date: Open has to be called before the signal is written to
// again.
void SplitSamples::Commit(Signal& signal)
{
    SignalList* list = signal.list;
    const int count = int((signal.cursor - list->Current()) / signal.elementSize);
    if (count > 0)
        list->CommitFilled(count);
    else
        SignalList::SetPresent(list->Current(), false);  // an entry taken back leaves its flag
}

// The entries written so far are committed first, so that the list counts them when it makes room.
// Storage may move, so callers must go on with the returned cursor and drop their own copy.
quint8* SplitSamples::Grow(Signal& signal)
{
    Commit(signal);
    signal.list->Reserve(1);
    Open(signal);
    return signal.cursor;
}

Q_ALWAYS_INLINE int SplitSamples::Keep(Signal& signal, const quint8* row, quint64 sample)
{
    quint8* entry = signal.cursor;
    if (Q_UNLIKELY(entry > signal.limit))
        entry = Grow(signal);
    // A fresh entry: sample, present flag, nothing else. The list's end slot is marked when the
    // entries are committed, not after each one.
    const quint64 word = (sample & EncSignalValueBase::kSampleMask) | EncSignalValueBase::kPresentFlag;
    std::memcpy(entry, &word, sizeof word);
    quint8* value = entry + 8;
    const quint8* r = row + signal.byteOffset;
    if (signal.oneLoad) {
        // All eight bytes: an entry of at least nine bytes and the end slot after it take them.
        const quint64 v = (Load64(r) >> signal.shift) & signal.mask;
        std::memcpy(value, &v, sizeof v);
    } else if (signal.shift == 0) {
        std::memcpy(value, r, size_t(signal.byteWidth));
        value[signal.byteWidth - 1] &= signal.lastByteMask;
    } else {
        const int last = signal.byteWidth - 1;
        // Each value byte joins two row bytes: with a shift of 3, the bytes 0xA8 and 0x05 form
        // 0x05A8 and give 0xB5. The last byte is done separately, as it needs the following row
        // byte only if the value reaches into it.
        for (int i = 0; i < last; ++i)
            value[i] = quint8((unsigned(r[i]) | unsigned(r[i + 1]) << 8) >> signal.shift);
        value[last] = quint8((signal.spans ? (unsigned(r[last]) | unsigned(r[last + 1]) << 8)
                                           : unsigned(r[last])) >> signal.shift) &
                      signal.lastByteMask;
    }
    signal.cursor = entry + signal.elementSize;
    return signal.elementSize;
}

bool SplitSamples::SplitRows()
{
    return m_stampOffset >= 0 ? SplitRowsOf<true>() : SplitRowsOf<false>();
}

template <bool Stamped>
bool SplitSamples::SplitRowsOf()
{
    const int rows = m_input->RowCount();
    const int stride = m_input->Stride();
    const quint8* const start = m_input->Start();
    qint64 kept = 0;
    m_rowsSplit = rows;
    // A run of its own starts the lists anew; appending leaves their entries in place, so that the
    // first row can be compared with the last value.
    for (Signal& signal : m_signals) {
        if (!m_append)
            signal.list->Rewind();
        signal.touched = 0;
    }
    if (rows == 0)
        return true;
    // The first row of a buffer is kept for every signal, unless it repeats the value the list
    // already ends with (the columns compare it themselves).
    for (Signal& signal : m_signals) {
        if (signal.column)
            continue;
        SignalList* list = signal.list;
        const int held = list->PreviousSlot() ? list->Count() : 0;
        Open(signal);
        quint64 sample = m_input->GetFirstSampleNumber();
        if (Stamped)
            std::memcpy(&sample, start + m_stampOffset, sizeof sample);
        kept += Keep(signal, start, sample);
        // Compared by position: keeping may have moved the storage.
        if (held > 0 && std::memcmp(list->Entries().At(held - 1) + 8, signal.cursor - signal.elementSize + 8,
                                    size_t(signal.byteWidth)) == 0) {
            // The repeated entry is undone by moving the cursor back: it was not committed yet, so
            // the list never counted it.
            signal.cursor -= signal.elementSize;
            kept -= signal.elementSize;
        }
    }
    qint64 held = 0;  // what the sink holds
    if (!m_byColumns) {
        if (!SplitRowRange<Stamped>(1, rows, kept, held))
            return false;
    } else {
        int columnRows = kFirstColumnRows;
        for (int from = 0; from < rows;) {
            const int end = qMin(rows, from + columnRows);
            // Row 0 was kept above, so the first block compares from row 1 on, while the columns
            // below do take row 0.
            if (!SplitRowRange<Stamped>(qMax(1, from), end, kept, held))
                return false;
            // The row before the block lets a change at the block's first row be found. The first
            // block has none and passes null.
            m_columns->Fill(start + qptrdiff(from) * stride, stride, end - from,
                            from > 0 ? start + qptrdiff(from - 1) * stride : nullptr);
            qint64 entries = 0;
            // The sink's answer is its new total, not an addition. Lists and columns count against
            // one budget, so the sum is checked after each block.
            held = m_sink->TakeColumns(*m_columns, m_input->GetFirstSampleNumber() + quint64(from),
                                       &entries);
            if (held + kept > m_budget) {
                m_kept = held + kept;
                m_rowsSplit = end;
                CommitAll();
                return false;
            }
            columnRows = NextColumnRows(end - from, entries);
            from = end;
        }
    }
    m_kept = held + kept;
    CommitAll();
    return true;
}

template <bool Stamped>
bool SplitSamples::SplitRowRange(int from, int end, qint64& keptSoFar, qint64& heldSoFar)
{
    if (!m_bySignal)
        return SplitRowByRow<Stamped>(from, end, keptSoFar, heldSoFar);
    // Signal after signal over stretches of rows in which no drain and no budget check can fall
    // (every row adds at most m_rowBytes), so the lists are drained where the row-by-row split
    // drains them; the rows just before a drain go row by row.
    constexpr int kStretchRows = 4096;
    constexpr int kFewestRows = 32;
    const qint64 drainAt = DrainBytes(m_lists.size());
    for (int r = from; r < end;) {
        // Bytes that can still be added before a drain or the end of the budget. With 90 bytes at
        // most per row and 9000 left, 100 rows can go signal by signal, even if every signal
        // changes in each of them.
        const qint64 room = qMin(drainAt - keptSoFar, m_budget - heldSoFar - keptSoFar);
        const int stretch = int(qMin<qint64>(qMin(end - r, kStretchRows), qMax<qint64>(0, room) / m_rowBytes));
        if (stretch >= kFewestRows || (stretch == end - r && stretch > 0)) {
            for (Signal& signal : m_signals)
                keptSoFar += SplitSignalRows<Stamped>(signal, r, r + stretch);
            r += stretch;
            continue;
        }
        // Up to the next drain (or the budget's end): row by row.
        int next = r;
        const qint64 keptBefore = keptSoFar;
        const qint64 heldBefore = heldSoFar;
        // One row at a time until a drain has happened, which shows as fewer bytes in the lists or
        // another total in the sink. Then there is room for a long stretch again.
        while (next < end && keptSoFar >= keptBefore && heldSoFar == heldBefore) {
            const int step = qMin(end, next + 1);
            if (!SplitRowByRow<Stamped>(next, step, keptSoFar, heldSoFar))
                return false;
            next = step;
        }
        r = next;
    }
    return true;
}

// Needs signals that fit one load, and a first row of at least 1, since it begins with the value
// of the row before. Returns the bytes added, at most one entry per row.
template <bool Stamped>
qint64 SplitSamples::SplitSignalRows(Signal& signal, int from, int end)
{
    const int stride = m_input->Stride();
    const int stampOffset = m_stampOffset;
    const quint8* row = m_input->Start() + qptrdiff(from - 1) * stride + signal.byteOffset;
    quint64 sample = m_input->GetFirstSampleNumber() + quint64(from - 1);
    const quint64 mask = signal.mask;
    const int shift = signal.shift;
    const int size = signal.elementSize;
    quint64 previous = (Load64(row) >> shift) & mask;
    quint8* cursor = signal.cursor;
    qint64 kept = 0;
    for (int r = from; r < end; ++r) {
        row += stride;
        ++sample;
        const quint64 value = (Load64(row) >> shift) & mask;
        if (value == previous)
            continue;
        previous = value;
        if (Q_UNLIKELY(cursor > signal.limit)) {
            // Grow commits up to the cursor in the signal, so the local one has to be stored first
            // or the entries since the last store would be lost.
            signal.cursor = cursor;
            cursor = Grow(signal);
        }
        quint64 rowSample = sample;
        if (Stamped)
            std::memcpy(&rowSample, row - signal.byteOffset + stampOffset, sizeof rowSample);
        const quint64 word = (rowSample & EncSignalValueBase::kSampleMask) | EncSignalValueBase::kPresentFlag;
        std::memcpy(cursor, &word, sizeof word);
        // All eight bytes, as Keep writes them.
        std::memcpy(cursor + 8, &value, sizeof value);
        cursor += size;
        kept += size;
    }
    signal.cursor = cursor;
    return kept;
}

template <bool Stamped>
bool SplitSamples::SplitRowByRow(int from, int end, qint64& keptSoFar, qint64& heldSoFar)
{
    const int firstWord = m_listFirstWord;
    const int endWord = m_listEndWord;
    // Without listed bits, as when every signal is a column, there is nothing to compare and both
    // counts stay as they are.
    if (from >= end || firstWord >= endWord)
        return true;
    // Counted in locals: the compiler cannot keep what a reference names in a register across
    // the stores into the lists.
    qint64 kept = keptSoFar;
    qint64 held = heldSoFar;
    const int rows = m_input->RowCount();
    const int stride = m_input->Stride();
    const int stampOffset = m_stampOffset;
    const quint8* row = m_input->Start() + qptrdiff(from - 1) * stride;
    quint64 sample = m_input->GetFirstSampleNumber() + quint64(from - 1);
    auto sampleOf = [stampOffset, &sample](const quint8* r) {
        if (!Stamped)
            return sample;
        quint64 s;
        std::memcpy(&s, r + stampOffset, sizeof s);
        return s;
    };
    const quint64* const owned = m_listBits.constData();
    const quint64* const single = m_singleBits.constData();
    const int* const owner = m_owner.constData();
    Signal* const states = m_signals.data();
    const qint64 budget = m_budget;
    Sink* const sink = m_sink;
    // Without a sink the threshold cannot be reached, so the drain below never touches the null
    // pointer.
    const qint64 drainAt = sink ? DrainBytes(m_lists.size()) : std::numeric_limits<qint64>::max();
    // Rows lie a stride apart, often further than the hardware looks ahead: ask for the words of
    // the rows a little ahead (only within the buffer). Rows that share cache lines are read in
    // order, which the hardware follows by itself.
    constexpr int kAhead = 8;
    const quint8* const prefetchEnd = m_input->Start() + qptrdiff(rows) * stride;
    const bool prefetch = stride >= 64;
    auto fetchAhead = [&](const quint8* at) {
        const quint8* ahead = at + kAhead * qptrdiff(stride);
        if (prefetch && ahead < prefetchEnd) {
            for (int w = firstWord; w < endWord; w += 8)
                __builtin_prefetch(ahead + 8 * w);
        }
    };
    // Whether the row at next holds the same values as the row before it in every listed bit.
    auto unchanged = [&](const quint8* next) {
        for (int w = firstWord; w < endWord; ++w) {
            if ((Load64(next + 8 * w) ^ Load64(next - stride + 8 * w)) & owned[w])
                return false;
        }
        return true;
    };
    for (int r = from; r < end; ++r) {
        // Rows that change none of the listed signals add nothing: passed over at once (the
        // drain and budget checks below saw the same counts at the row before them).
        if (r > from) {
            // Here row still stands at row r - 1, so r must be checked against the end before the
            // next row is read. Passed-over rows still count towards the sample number.
            while (r < end && unchanged(row + stride)) {
                row += stride;
                ++sample;
                ++r;
                fetchAhead(row);
            }
            if (r == end)
                break;
        }
        const quint8* previous = row;
        row += stride;
        ++sample;
        fetchAhead(row);
        const quint64 rowSample = sampleOf(row);
        for (int w = firstWord; w < endWord; ++w) {
            const quint64 now = Load64(row + 8 * w);
            quint64 diff = (now ^ Load64(previous + 8 * w)) & owned[w];
            // One-bit signals first: the changed bit is the value, and a signal changes at most
            // once per row.
            quint64 bits = diff & single[w];
            diff &= ~single[w];
            // A one-bit signal lies in a single word, so it needs no check for a second entry in
            // the same row, and one byte holds its value.
            while (bits) {
                const int bit = __builtin_ctzll(bits);
                Signal& signal = states[owner[64 * w + bit]];
                quint8* entry = signal.cursor;
                if (Q_UNLIKELY(entry > signal.limit))
                    entry = Grow(signal);
                const quint64 word = (rowSample & EncSignalValueBase::kSampleMask) |
                                     EncSignalValueBase::kPresentFlag;
                std::memcpy(entry, &word, sizeof word);
                entry[8] = quint8((now >> bit) & 1);
                signal.cursor = entry + signal.elementSize;
                kept += signal.elementSize;
                bits &= bits - 1;
            }
            while (diff) {
                const int bit = 64 * w + __builtin_ctzll(diff);
                Signal& signal = states[owner[bit]];
                // A signal on bits 60 to 70 can show changes in two words of a row. Keep takes the
                // whole value at the first of them, and the row number noted here stops a second
                // entry.
                if (signal.touched != quint32(r)) {
                    signal.touched = quint32(r);
                    kept += Keep(signal, row, rowSample);
                }
                // Past the signal's bits in this word.
                const int signalEnd = signal.endBit - 64 * w;
                // For that signal the end is 71 in the first word, which leaves nothing to look at
                // there, and 7 in the second, which clears bits 0 to 6. Testing for 64 also avoids
                // an undefined shift.
                diff = signalEnd >= 64 ? 0 : diff & (~Q_UINT64_C(0) << signalEnd);
            }
        }
        // Drained between rows, so that the lists all end at the same row. The cursors are
        // committed before and opened again after it, as the sink may have changed the lists.
        // After the buffer's last row the entries stay for the caller.
        if (kept > drainAt && r + 1 < rows) {
            CommitAll();
            held = sink->Drain();
            kept = 0;
            for (Signal& signal : m_signals) {
                if (!signal.column)
                    Open(signal);
            }
        }
        if (held + kept > budget) {
            m_kept = held + kept;
            m_rowsSplit = r + 1;
            CommitAll();
            return false;
        }
    }
    keptSoFar = kept;
    heldSoFar = held;
    return true;
}

// Sizes the next block by how much the last one gave: if it reported twice the target, the next
// gets half the rows. A block without entries leads to the largest size.
int SplitSamples::NextColumnRows(int rows, qint64 entries) const
{
    const qint64 target = DrainBytes(m_lists.size()) / 4;
    // A column takes one bit per row, so the byte limit is turned into bits and shared among the
    // columns. Sizes are rounded down to multiples of 64 rows, 200 becoming 192, but do not fall
    // below 64.
    const int most = qMax(64, int(BitColumns::kMostBytes * 8 / qMax(1, m_columns->ColumnCount())) & ~63);
    const qint64 next = entries > 0 ? target * rows / entries : most;
    return int(qBound<qint64>(64, next, most)) & ~63;
}

void SplitSamples::CommitAll()
{
    for (Signal& signal : m_signals) {
        // Signals taken as columns were not opened for this buffer, so their cursors mean nothing.
        if (!signal.column)
            Commit(signal);
    }
}

// Leaves its results in members that hold until the next call, so it has to run again for each
// list. A 6-bit signal at bit 13 gets byte offset 1, shift 5, one value byte and the mask 0x3F; as
// 5 + 6 exceeds 8, it also spans into the next row byte.
void SplitSamples::Geometry(const SignalList* list)
{
    const EncSignalDefinition* definition = list->GetDefinition();
    const int width = definition->GetWidth();
    m_byteWidth = (width + 7) / 8;
    m_byteOffset = definition->GetBitOffset() / 8;
    m_shift = definition->GetBitOffset() % 8;
    m_aligned = m_shift == 0;
    if (width % 8) {
        m_lastByteMask = quint8((1u << (width % 8)) - 1);
        m_spans = m_shift + width % 8 > 8;
    } else {
        m_lastByteMask = 0xFF;
        // Whole bytes that do not start on a byte boundary reach into one more row byte whatever
        // the shift is.
        m_spans = m_shift > 0;
    }
}

// Takes one signal out of a range of rows. Values are compared with the last entry of the list and
// not with the row before, so ranges have to come in row order, beginning with row 0, where the
// list is rewound unless it is being appended to.
void SplitSamples::Split(SignalList* list, int firstRow, int endRow)
{
    Geometry(list);
    if (firstRow == 0 && !m_append)
        list->Rewind();
    if (firstRow >= endRow)
        return;

    const int stride = m_input->Stride();
    const quint8* row = m_input->Start() + qptrdiff(firstRow) * stride;
    const quint8* const rowsEnd = m_input->Start() + qptrdiff(endRow) * stride;
    const int stampOffset = m_stampOffset;
    quint64 sample = m_input->GetFirstSampleNumber() + quint64(firstRow);
    const int byteWidth = m_byteWidth;

    auto sampleOf = [&](const quint8* r) {
        if (stampOffset < 0)
            return sample;
        quint64 s;
        std::memcpy(&s, r + stampOffset, sizeof s);
        return s;
    };
    // The value must already be in the current slot: this adds the sample number and the flag, and
    // then Append moves on to the next slot.
    auto keep = [&](quint64 rowSample) {
        quint8* entry = list->Current();
        SignalList::SetSample(entry, rowSample);
        SignalList::SetPresent(entry, true);
        list->Append();
    };

    if (byteWidth == 0) {
        // Nothing to compare: only the buffer's first row is kept, unless the list holds a value.
        if (firstRow == 0 && !list->PreviousSlot()) {
            std::memset(list->Current(), 0, 8);
            keep(sampleOf(row));
        }
        return;
    }

    const int neededBytes = byteWidth + (m_spans ? 1 : 0);
    if (neededBytes <= 8) {
        // Up to 8 row bytes hold the value: one word load, shift and mask per row.
        const int width = list->GetDefinition()->GetWidth();
        const quint64 mask = width >= 64 ? ~Q_UINT64_C(0) : (Q_UINT64_C(1) << width) - 1;
        const int shift = m_shift;
        const int byteOffset = m_byteOffset;
        // Starts as zero because only the value's own bytes are copied in below; the others must
        // be zero to match a masked value.
        quint64 previous = 0;
        // Row 0 starts afresh, or meets the value the list ends with when appending.
        bool havePrevious = list->PreviousSlot() != nullptr;
        if (havePrevious)
            std::memcpy(&previous, list->PreviousSlot() + 8, size_t(byteWidth));
        for (; row < rowsEnd; row += stride, ++sample) {
            const quint64 value = (Load64(row + byteOffset) >> shift) & mask;
            if (havePrevious && value == previous)
                continue;
            std::memcpy(list->Current() + 8, &value, size_t(byteWidth));
            keep(sampleOf(row));
            previous = value;
            havePrevious = true;
        }
        return;
    }

    // Wide values: byte by byte into the current slot, compared with the previous slot.
    const int last = byteWidth - 1;
    for (; row < rowsEnd; row += stride, ++sample) {
        const quint8* r = row + m_byteOffset;
        // The value is built in the free slot before it is known to be a change. If it repeats the
        // last one, the slot is not appended and the next row overwrites it.
        quint8* value = list->Current() + 8;
        if (m_aligned) {
            std::memcpy(value, r, size_t(byteWidth));
        } else {
            for (int i = 0; i < last; ++i)
                value[i] = quint8((unsigned(r[i]) | unsigned(r[i + 1]) << 8) >> m_shift);
            value[last] = m_spans ? quint8((unsigned(r[last]) | unsigned(r[last + 1]) << 8) >> m_shift)
                                  : quint8(r[last] >> m_shift);
        }
        // Has to come before the comparison, or bits of a neighbouring signal in the last byte
        // would pass for a change.
        value[last] &= m_lastByteMask;
        const quint8* previous = list->PreviousSlot();
        if (previous && std::memcmp(previous + 8, value, size_t(byteWidth)) == 0)
            continue;
        keep(sampleOf(row));
    }
}
