#pragma once

#include "sigdb/read/BlockEntry.h"

#include <cstddef>
#include <cstring>
#include <vector>

class BlockStorage;

// The decoded entries of one block with a cursor for stepping. Its memory is one piece, or the
// chunks of a block cache's storage (BlockStorage) when one is given and the block fills at least
// a quarter of a chunk: each piece holds the samples of its entries and then their values, so
// samples stay 8-byte aligned whatever the value size, stepping is pointer arithmetic and finding
// a sample is a binary search.
class DecodedBlock
{
public:
    // null when the memory cannot be had. A storage must outlive the block.
    static DecodedBlock *Create(size_t valueSize, quint32 capacity, BlockStorage *storage = nullptr);
    ~DecodedBlock();
    DecodedBlock(const DecodedBlock &) = delete;
    DecodedBlock &operator=(const DecodedBlock &) = delete;

    // Copies the sample and valueSize bytes of the value; false when the block is full. Inline:
    // a block decode calls it for every entry.
    bool Append(qint64 sample, const uchar *value)
    {
        if (m_count >= m_capacity)
            return false;
        if (m_fill == m_perPiece) {
            ++m_fillPiece;
            m_fill = 0;
        }
        uchar *piece = m_pieces[m_fillPiece];
        reinterpret_cast<qint64 *>(piece)[m_fill] = sample;
        if (m_valueSize)
            std::memcpy(piece + ValuesOffset() + size_t(m_fill) * m_valueSize, value, m_valueSize);
        ++m_fill;
        ++m_count;
        return true;
    }

    // Empties the block for another decode into the same memory.
    void Clear()
    {
        m_count = 0;
        m_fill = 0;
        m_fillPiece = 0;
        m_cursor = 0;
    }

    size_t ValueSize() const { return m_valueSize; }
    quint32 Count() const { return m_count; }
    quint32 Capacity() const { return m_capacity; }
    // The entries' samples and their values, valueSize bytes each, in entry order: a block of one
    // piece (made without a storage) only.
    const qint64 *Samples() const { return reinterpret_cast<const qint64 *>(m_pieces[0]); }
    const uchar *Values() const { return m_pieces[0] + ValuesOffset(); }
    // The memory the block takes.
    size_t ByteSize() const { return m_byteSize; }

    BlockEntry First();
    BlockEntry Last();
    BlockEntry Current() const;
    // One entry back; none (cursor unchanged) on the first entry.
    BlockEntry Previous();
    // One entry on; none on the last entry, the cursor then stands past it.
    BlockEntry Next();
    // The cursor goes to the first entry at the sample, else the last entry before it, else the
    // first entry.
    BlockEntry Locate(qint64 sample);
    // The entries from the cursor to the last one that is stored next to it (the block's last,
    // or the last of its piece); none when the cursor stands past the last entry. The cursor then
    // stands on the last of them.
    BlockRun TakeRest();

private:
    DecodedBlock(size_t valueSize, quint32 capacity, quint32 perPiece, BlockStorage *storage);
    size_t ValuesOffset() const { return size_t(m_perPiece) * sizeof(qint64); }
    const qint64 *SampleAt(quint32 index) const
    {
        return reinterpret_cast<const qint64 *>(m_pieces[index / m_perPiece]) + index % m_perPiece;
    }
    BlockEntry EntryAt(quint32 index) const;
    // The first entry whose sample is not below the given one; m_count when there is none.
    quint32 LowerBound(qint64 sample) const;

    size_t m_valueSize;
    quint32 m_capacity;
    // Entries a piece holds: all of them for a block of one piece.
    quint32 m_perPiece;
    quint32 m_count = 0;
    quint32 m_fill = 0; // entries in the piece being appended to
    quint32 m_fillPiece = 0;
    quint32 m_cursor = 0; // may stand at m_count: past the last entry
    size_t m_byteSize = 0;
    BlockStorage *m_storage;
    std::vector<uchar *> m_pieces;
};
