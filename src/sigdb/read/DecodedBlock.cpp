/*
 * Keeps a block's samples and values in pieces of one layout and moves a single cursor over them.
 * Create fixes the layout and takes all the memory up front; the cursor methods then read the
 * appended entries through EntryAt, which turns an entry number into a piece and a place in it.
 * LowerBound, and with it Locate, needs the samples to have been appended in ascending order.
 * Entries and runs point into the block's own memory, so they must not outlive it.
 */
#include "sigdb/read/DecodedBlock.h"

#include "sigdb/read/BlockStorage.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {
// Blocks smaller than this, or with entries too large for a chunk to hold many, take a piece of
// their own.
constexpr size_t kChunkedFrom = BlockStorage::kChunkBytes / 4;
constexpr size_t kLeastPerChunk = 64;
} // namespace

DecodedBlock *DecodedBlock::Create(size_t valueSize, quint32 capacity, BlockStorage *storage)
{
    const size_t entryBytes = sizeof(qint64) + valueSize;
    // Each sum and product is checked for wrap-around, since a wrapped size would allocate less
    // than Append later writes.
    if (entryBytes < valueSize)
        return nullptr;
    const size_t valueBytes = valueSize * capacity;
    if (capacity != 0 && valueBytes / capacity != valueSize)
        return nullptr;
    const size_t sampleBytes = size_t(capacity) * sizeof(qint64);
    if (valueBytes > ~size_t(0) - sampleBytes)
        return nullptr;
    const size_t bytes = sampleBytes + valueBytes;
    const size_t perChunk = BlockStorage::kChunkBytes / entryBytes;
    const bool chunked = storage && bytes >= kChunkedFrom && perChunk >= kLeastPerChunk;
    // A capacity of 0 still gets one entry per piece, because entry numbers are divided by that
    // figure.
    std::unique_ptr<DecodedBlock> block(new (std::nothrow) DecodedBlock(
        valueSize, capacity, chunked ? quint32(perChunk) : qMax<quint32>(capacity, 1), chunked ? storage : nullptr));
    if (!block)
        return nullptr;
    if (chunked) {
        // Rounded up: 250 entries at 100 to a chunk take three chunks, and the half-used last one
        // counts in full in the byte size.
        const size_t chunks = (size_t(capacity) + perChunk - 1) / perChunk;
        block->m_pieces.reserve(chunks);
        for (size_t i = 0; i < chunks; ++i) {
            uchar *chunk = storage->Take();
            // Destroying the unfinished block gives the chunks taken so far back to the storage.
            if (!chunk)
                return nullptr;
            block->m_pieces.push_back(chunk);
            block->m_byteSize += BlockStorage::kChunkBytes;
        }
    } else {
        // At least one byte, so that an empty block has memory of its own too.
        uchar *piece = new (std::nothrow) uchar[qMax<size_t>(bytes, 1)];
        if (!piece)
            return nullptr;
        block->m_pieces.push_back(piece);
        block->m_byteSize = bytes;
    }
    return block.release();
}

DecodedBlock::DecodedBlock(size_t valueSize, quint32 capacity, quint32 perPiece, BlockStorage *storage)
    : m_valueSize(valueSize), m_capacity(capacity), m_perPiece(perPiece), m_storage(storage)
{
}

DecodedBlock::~DecodedBlock()
{
    for (uchar *piece : m_pieces) {
        if (m_storage)
            m_storage->Give(piece);
        else
            delete[] piece;
    }
}

BlockEntry DecodedBlock::EntryAt(quint32 index) const
{
    BlockEntry entry;
    if (index < m_count) {
        const uchar *piece = m_pieces[index / m_perPiece];
        const quint32 at = index % m_perPiece;
        entry.sample = reinterpret_cast<const qint64 *>(piece) + at;
        entry.value = piece + ValuesOffset() + size_t(at) * m_valueSize;
    }
    return entry;
}

BlockEntry DecodedBlock::First()
{
    m_cursor = 0;
    return EntryAt(0);
}

BlockEntry DecodedBlock::Last()
{
    m_cursor = m_count ? m_count - 1 : 0;
    return EntryAt(m_cursor);
}

BlockEntry DecodedBlock::Current() const
{
    return EntryAt(m_cursor);
}

BlockEntry DecodedBlock::Previous()
{
    if (m_cursor == 0 || m_count == 0)
        return BlockEntry();
    // From past the end this lands on the last entry: with 5 entries, cursor 5 becomes 4.
    m_cursor = std::min(m_cursor, m_count) - 1;
    return EntryAt(m_cursor);
}

BlockEntry DecodedBlock::Next()
{
    if (m_cursor >= m_count)
        return BlockEntry();
    ++m_cursor;
    return EntryAt(m_cursor);
}

BlockRun DecodedBlock::TakeRest()
{
    BlockRun run;
    if (m_cursor >= m_count)
        return run;
    const BlockEntry first = EntryAt(m_cursor);
    // With 100 entries to a piece, 250 in the block and the cursor at 120, the piece ends at 200
    // and the run holds 80 entries.
    const quint32 pieceEnd = (m_cursor / m_perPiece + 1) * m_perPiece;
    const quint32 end = std::min(m_count, pieceEnd);
    run.samples = first.sample;
    run.values = first.value;
    run.valueSize = m_valueSize;
    run.count = end - m_cursor;
    // Standing on the last entry taken (199 in that case) lets Next go on to the first entry of
    // the following piece.
    m_cursor = end - 1;
    return run;
}

quint32 DecodedBlock::LowerBound(qint64 sample) const
{
    if (m_count == 0)
        return 0;
    // The first piece whose last sample is not below the given one, then the entry within it.
    const quint32 pieces = (m_count - 1) / m_perPiece + 1;
    quint32 low = 0;
    quint32 high = pieces;
    while (low < high) {
        const quint32 mid = low + (high - low) / 2;
        const quint32 last = std::min(m_count, (mid + 1) * m_perPiece) - 1;
        if (*SampleAt(last) < sample)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == pieces)
        return m_count;
    const qint64 *begin = reinterpret_cast<const qint64 *>(m_pieces[low]);
    const quint32 inPiece = std::min(m_count - low * m_perPiece, m_perPiece);
    return low * m_perPiece + quint32(std::lower_bound(begin, begin + inPiece, sample) - begin);
}

BlockEntry DecodedBlock::Locate(qint64 sample)
{
    // For samples 10, 20, 20, 30: 20 gives entry 1, 25 gives entry 2, 5 gives entry 0 and 40 gives
    // entry 3. The end is tested first, so no sample past the last is read; an empty block stays
    // at 0 and yields no entry.
    quint32 index = LowerBound(sample);
    if ((index == m_count || *SampleAt(index) != sample) && index != 0)
        --index;
    m_cursor = index;
    return EntryAt(m_cursor);
}
