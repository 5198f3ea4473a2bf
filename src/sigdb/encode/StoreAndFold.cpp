#include "sigdb/encode/StoreAndFold.h"

#include "sigdb/encode/BitColumns.h"
#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/FoldLevel.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/write/BlockWriter.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/encode/SpareStorage.h"
#include "sigdb/encode/StagedBlockWriter.h"
#include "sigdb/encode/StorageStash.h"
#include "sigdb/format/CompactInt.h"

#include <cstdlib>
#include <cstring>

namespace {
// Bytes the open block keeps between blocks; a dense signal's storage goes back once written.
constexpr int kKeptBlockBytes = 16 * 1024;
} // namespace

StoreAndFold::StoreAndFold(BlockWriter* writer, SignalList* list, JobTracker* tracker,
                           PipelineStatus* status, MemoryAccount* account, QObject* parent)
    : QObject(parent)
    , m_writer(writer)
    , m_list(list)
    , m_tracker(tracker)
    , m_status(status)
    , m_encoder(new BlockEncoder(list->GetDefinition(), 0))
    , m_level1(new FoldLevel(list->GetDefinition(), 1, writer, status, account))
    , m_oneBit(list->GetDefinition()->GetWidth() == 1)
{
    setAutoDelete(false);
    m_record.definition = list->GetDefinition();
    m_record.foldingLevel = 0;
    m_open.SetValueSize(1);
    m_open.SetElementSize(1);
    m_open.SetInitialCount(256);
    // A few kilobytes for most signals, held by thousands of them until their blocks are stored:
    // small steps, a quarter of the storage once it is large (a dense block takes its storage at
    // once).
    m_open.SetGrowCount(1024);
    m_open.SetGrowDivisor(4);
    if (account)
        m_open.SetAccount(account);
    m_last.resize(size_t(list->ElementSize()));
}

StoreAndFold::~StoreAndFold()
{
    delete m_level1;
    delete m_encoder;
}

int StoreAndFold::SignalId() const
{
    return m_list->GetDefinition()->GetId();
}

void StoreAndFold::run()
{
    JobTracker::Enter();
    const int id = SignalId();
    Store();
    JobTracker* tracker = m_tracker;
    tracker->Sync();
    emit Done(id);
    tracker->Finished();
}

void StoreAndFold::Store()
{
    if (!m_status->Failed()) {
        quint8* stored = nullptr;
        const quint32 count = m_encoder->Encode(m_list, &stored);
        if (count > 0) {
            m_record.bytes = m_encoder->Bytes();
            m_record.length = m_encoder->Length();
            m_record.startSample = SignalList::Sample(stored);
            m_record.nrOfEntries = count;
            m_record.fileOffset = -1;
            if (m_writer->WriteBlock(m_record) != 0)
                m_status->Fail();
            else {
                m_level1->FoldAndMaybeFlush(stored);
                m_level1->Settle();
            }
        }
    }
    m_encoder->Rewind();
}

void StoreAndFold::FlushLevels()
{
    if (!m_status->Failed())
        m_level1->FlushLevels();
}

void StoreAndFold::Take(quint64 endSample)
{
    const int elementSize = m_list->ElementSize();
    const int skip = m_listTaken ? 1 : 0;
    const int count = m_list->Count() - skip;
    if (count <= 0 || m_status->Failed())
        return;
    const quint8* first = m_list->Entries().At(skip);
    const quint8* last = first + qptrdiff(count - 1) * elementSize;
    const quint8* from = first;
    if (m_pending == 0 && m_list->HasPrevious() &&
        std::memcmp(m_list->PreviousValue() + 8, first + 8, size_t(m_list->ValueSize())) == 0)
        from += elementSize;  // repeats the last value of the block before
    m_pending += quint32(count);
    if (from <= last) {
        const int entries = int((last - from) / elementSize) + 1;
        const int planeSize = m_list->PlaneSize();
        const bool blockStart =
            OpenFor(SignalList::Sample(from), SignalList::Sample(last), entries, endSample);
        quint8* out = m_open.GetCursor();
        quint8* end = m_packed ? BlockEncoder::PackRawEntries(from, last, elementSize, planeSize,
                                                              m_oneBit, &m_packedSample, out)
                               : BlockEncoder::EncodeRawEntries(from, last, elementSize, planeSize,
                                                                m_base, out);
        m_open.Skip(int(end - out));
        m_encoded += quint32(entries);
        std::memcpy(m_last.data(), last, size_t(elementSize));
        // The slot after the last entry is not present: the fold stops there. The completed
        // entries are encoded now and then (a Restore takes them back too).
        m_level1->FoldMore(from, blockStart);
        if (m_level1->GetList()->Count() >= FoldLevel::kSettleEntries)
            m_level1->Settle();
    }
    // Only the last entry stays, to meet the next one.
    if (last != m_list->Entries().At(0))
        std::memcpy(m_list->Entries().At(0), last, size_t(elementSize));
    m_list->Truncate(1);
    m_listTaken = true;
    if (m_list->Entries().GetCapacity() > kMaxListBytes) {
        std::vector<quint8> kept(m_list->Entries().At(0), m_list->Entries().At(1));
        m_list->Trim(kKeptListEntries);
        std::memcpy(m_list->Entries().At(0), kept.data(), kept.size());
        m_list->Truncate(1);
    }
}

bool StoreAndFold::OpenFor(quint64 first, quint64 last, int entries, quint64 endSample)
{
    const bool blockStart = m_encoded == 0;
    if (blockStart) {
        m_base = first;
        m_packed = true;
        m_packedSample = m_base;
    }
    const int planeSize = m_list->PlaneSize();
    // The entries are in sample order: none has a longer offset than the last one (the longest
    // compact integer instead would take the storage of two or three dense blocks).
    quint8 scratch[CompactInt::kMaxEncodedSize];
    const int storedEntry = CompactInt::EncodeSample(last - m_base, scratch) + planeSize;
    // A block that may outgrow the storage kept between blocks is stored from then on.
    if (m_packed && qint64(m_encoded + quint32(entries)) * storedEntry > kKeptBlockBytes)
        StoreOpenBlock(endSample);
    if (m_packed) {
        m_open.EnsureRoom(
            int(BlockEncoder::PackedRawRoom(entries, last - m_packedSample, planeSize, m_oneBit)));
    } else {
        OpenRoom(qint64(entries) * storedEntry,
                 ExpectedBytes(endSample, last, m_encoded + quint32(entries)));
    }
    return blockStart;
}

namespace {
// The calling thread's words for the entries of TakeBits.
quint64* EntryWords(int words)
{
    thread_local std::vector<quint64> storage;
    if (storage.size() < size_t(words))
        storage.resize(size_t(words));
    return storage.data();
}
} // namespace

int StoreAndFold::TakeBits(const quint64* values, int rows, quint64 firstSample, quint64 endSample)
{
    if (rows <= 0 || m_status->Failed())
        return 0;
    // Entries of the list not taken yet go first (a signal split into its list before).
    if (m_list->Count() > (m_listTaken ? 1 : 0))
        Take(endSample);
    const int words = (rows + 63) / 64;
    quint64* entries = EntryWords(words);
    // A row whose value differs from the row before; the first row also differs from the list's
    // last entry, and is an entry when the list has none.
    quint64 carry = m_list->Count() > 0 ? m_list->Entries().At(m_list->Count() - 1)[8] & 1
                                        : ~values[0] & 1;
    int count = 0;
    int first = -1;
    int last = -1;
    for (int k = 0; k < words; ++k) {
        quint64 word = values[k] ^ (values[k] << 1 | carry);
        carry = values[k] >> 63;
        if (k == words - 1 && rows % 64)
            word &= (Q_UINT64_C(1) << (rows % 64)) - 1;
        entries[k] = word;
        if (!word)
            continue;
        count += BitColumns::CountBits(word);
        if (first < 0)
            first = 64 * k + __builtin_ctzll(word);
        last = 64 * k + 63 - __builtin_clzll(word);
    }
    if (count == 0)
        return 0;
    auto valueAt = [values](int row) {
        return quint8((values[unsigned(row) / 64] >> (unsigned(row) % 64)) & 1);
    };
    m_pending += quint32(count);
    int stored = count;
    if (m_pending == quint32(count) && m_list->HasPrevious() &&
        m_list->PreviousValue()[8] == valueAt(first)) {
        // Repeats the last value of the block before: not stored.
        entries[first / 64] &= entries[first / 64] - 1;
        --stored;
    }
    if (stored > 0) {
        const int from = BitColumns::NextBit(entries, first, rows);
        bool blockStart = OpenFor(firstSample + quint64(from), firstSample + quint64(last), stored,
                                  endSample);
        // The words from the first entry stored to the last.
        const int fromWord = from / 64;
        const int endWord = last / 64 + 1;
        const quint64 fromSample = firstSample + 64 * quint64(fromWord);
        quint8* out = m_open.GetCursor();
        quint8* end = m_packed
                          ? BlockEncoder::PackRawBits(values + fromWord, entries + fromWord,
                                                      endWord - fromWord, fromSample, &m_packedSample, out)
                          : BlockEncoder::EncodeRawBits(values + fromWord, entries + fromWord,
                                                        endWord - fromWord, fromSample, m_base, out);
        m_open.Skip(int(end - out));
        m_encoded += quint32(stored);
        // Folded 64 words at a time, level 1 settling in between.
        constexpr int kFoldWords = 64;
        for (int at = fromWord; at < endWord; at += kFoldWords) {
            const int n = qMin(kFoldWords, endWord - at);
            m_level1->FoldColumn(values + at, entries + at, qMin(rows - 64 * at, 64 * n),
                                 firstSample + 64 * quint64(at), blockStart);
            blockStart = false;
            if (m_level1->GetList()->Count() >= FoldLevel::kSettleEntries)
                m_level1->Settle();
        }
        SignalList::SetPresentSample(m_last.data(), firstSample + quint64(last));
        m_last[8] = valueAt(last);
    }
    // Only the last entry stays in the list, to meet the next one.
    quint8* kept = m_list->Entries().At(0);
    const quint64 word = ((firstSample + quint64(last)) & EncSignalValueBase::kSampleMask) |
                         EncSignalValueBase::kPresentFlag;
    std::memcpy(kept, &word, sizeof word);
    kept[8] = valueAt(last);
    m_list->Truncate(1);
    m_listTaken = true;
    return count;
}

void StoreAndFold::Prefetch(int step) const
{
    switch (step) {
    case 0:
        PrefetchLines(this, int(sizeof *this));
        break;
    case 1:
        PrefetchLines(m_list, int(sizeof *m_list));
        __builtin_prefetch(m_open.GetCursor(), 1);
        PrefetchLines(m_level1, int(sizeof *m_level1));
        break;
    case 2:
        m_level1->PrefetchList();
        __builtin_prefetch(m_list->Current());
        break;
    default:
        m_level1->PrefetchEntries();
        break;
    }
}

void StoreAndFold::Close()
{
    if (m_pending == 0)
        return;
    qint64 stored = 0;
    if (m_encoded > 0 && !m_status->Failed()) {
        if (m_packed) {
            m_encoder->EncodePackedRaw(m_open.Start(), m_encoded, m_base);
            m_record.bytes = m_encoder->Bytes();
            m_record.length = m_encoder->Length();
        } else {
            m_record.bytes = m_open.Start();
            m_record.length = m_open.GetCursor() - m_open.Start();
        }
        stored = m_record.length;
        m_record.startSample = m_base;
        m_record.nrOfEntries = m_encoded;
        m_record.fileOffset = -1;
        m_list->SetPreviousFrom(m_last.data());
        int written = 0;
        if (m_handOver && !m_packed && stored >= StagedBlockWriter::kDirectBytes &&
            m_open.GetCapacity() > kKeptBlockBytes) {
            // A dense block goes to the file in the storage it was built in; the next one takes
            // other storage from the spare buffers.
            qint64 capacity = 0;
            quint8* storage = m_open.Release(&capacity);
            written = m_handOver->HandOverBlock(m_record, storage, capacity, m_spare);
        } else {
            written = m_writer->WriteBlock(m_record);
        }
        if (written != 0)
            m_status->Fail();
        else
            m_level1->MaybeFlush();
        m_encoder->Rewind();
    }
    m_pending = 0;
    m_encoded = 0;
    m_lastBlockBytes = stored;
    if (m_spare && m_open.GetCapacity() > kKeptBlockBytes) {
        qint64 capacity = 0;
        quint8* storage = m_open.Release(&capacity);
        m_spare->Give(storage, capacity);
    } else {
        m_open.Trim(kKeptBlockBytes);
    }
    m_list->Trim(kKeptListEntries);
    m_listTaken = false;
}

qint64 StoreAndFold::ExpectedBytes(quint64 endSample, quint64 lastSample, quint32 taken) const
{
    if (endSample <= lastSample)
        return 0;
    // As many entries per sample up to the end as so far, none with an offset longer than the
    // end's.
    quint8 scratch[CompactInt::kMaxEncodedSize];
    const int perEntry = CompactInt::EncodeSample(endSample - m_base, scratch) + m_list->PlaneSize();
    const double spanned = double(lastSample - m_base + 1);
    return qint64(double(taken) * double(endSample - m_base) / spanned) * perEntry;
}

void StoreAndFold::StoreOpenBlock(quint64 endSample)
{
    m_packed = false;
    if (m_encoded == 0)
        return;
    m_encoder->EncodePackedRaw(m_open.Start(), m_encoded, m_base);
    const qint64 length = m_encoder->Length();
    m_open.Reset();
    OpenRoom(length, ExpectedBytes(endSample, m_packedSample, m_encoded));
    std::memcpy(m_open.GetCursor(), m_encoder->Bytes(), size_t(length));
    m_open.Skip(int(length));
    m_encoder->Rewind();
}

void StoreAndFold::OpenRoom(qint64 bytes, qint64 expected)
{
    const qint64 needed = (m_open.GetCursor() - m_open.Start()) + bytes + 1;
    if (m_spare && needed > m_open.GetCapacity() && needed > kKeptBlockBytes) {
        // A dense block: storage for as much as it is expected to take (the last block, or what
        // the rows so far promise, trusted up to a few times what it needs now), from the spare
        // buffers, rather than many steps of growth.
        qint64 wanted = qMax(needed, 2 * m_open.GetCapacity());
        wanted = qMax(wanted, m_lastBlockBytes + m_lastBlockBytes / 8);
        wanted = qMax(wanted, qMin(expected + expected / 8, 16 * needed));
        wanted = (wanted + 4095) & ~qint64(4095);
        qint64 capacity = 0;
        quint8* storage = m_spare->Take(wanted, &capacity);
        quint8* previous = nullptr;
        qint64 previousCapacity = 0;
        m_open.Adopt(storage, capacity, &previous, &previousCapacity);
        if (previousCapacity > kKeptBlockBytes)
            m_spare->Give(previous, previousCapacity);
        else
            StorageStash::GiveHere(previous, previousCapacity);
    }
    m_open.EnsureRoom(int(bytes));
}

qint64 StoreAndFold::HeldBytes() const
{
    // The open block's storage as taken (a dense block takes it ahead of its bytes).
    return m_open.GetCapacity() + m_level1->HeldBytes();
}

qint64 StoreAndFold::UsedBytes() const
{
    return (m_open.GetCursor() - m_open.Start()) + m_level1->HeldBytes();
}

void StoreAndFold::SetMark(Mark* mark)
{
    m_level1->SetMark(&mark->level1);
    mark->listCount = m_list->Count();
    mark->listTaken = m_listTaken;
    if (mark->listCount > 0)
        mark->listEntry.assign(m_list->Entries().At(0), m_list->Entries().At(1));
    mark->length = m_open.GetCursor() - m_open.Start();
    mark->encoded = m_encoded;
    mark->pending = m_pending;
    mark->base = m_base;
    mark->packed = m_packed;
    mark->packedSample = m_packedSample;
    mark->last = m_last;
    mark->held = HeldBytes();
    mark->used = UsedBytes();
}

void StoreAndFold::Restore(const Mark& mark)
{
    if (mark.listCount > 0)
        std::memcpy(m_list->Entries().At(0), mark.listEntry.data(), mark.listEntry.size());
    m_list->TruncateAndShrink(mark.listCount);
    m_listTaken = mark.listTaken;
    qint64 length = mark.length;
    if (mark.packed && !m_packed && mark.encoded > 0) {
        // The block was stored since: its first entries stay, in their stored form.
        length = BlockEncoder::RawEntriesLength(m_open.Start(), mark.encoded, m_list->PlaneSize());
    } else {
        m_packed = mark.packed;
    }
    m_packedSample = mark.packedSample;
    m_open.Reset();
    m_open.Skip(int(length));
    if (m_spare && m_open.GetCapacity() > kKeptBlockBytes && length < kKeptBlockBytes) {
        // The storage taken for the entries taken back goes back too.
        qint64 capacity = 0;
        quint8* storage = StorageStash::TakeHere(kKeptBlockBytes, &capacity);
        quint8* previous = nullptr;
        qint64 previousCapacity = 0;
        m_open.Adopt(storage, capacity, &previous, &previousCapacity);
        m_spare->Give(previous, previousCapacity);
    }
    m_encoded = mark.encoded;
    m_pending = mark.pending;
    m_base = mark.base;
    m_last = mark.last;
    m_level1->Restore(mark.level1);
}
