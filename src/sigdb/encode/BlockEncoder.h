#pragma once

#include <QtGlobal>

class EncSignalDefinition;
class EncodedSignalMemory;
class EncSignalValueBase;
class EncodeSignalValue;
class SignalList;

// Encodes the entries of one value list into the bytes of one block: per entry the compact time
// offset from the block's first entry and the stored value of the level.
//
// The bytes are written into a buffer of the calling thread, shared by every encoder: a block is
// handed to the file writer before the next one is encoded in the same thread (a level above
// encodes its block only after the writer has the one below), so the bytes of a capture's
// thousands of signals and levels never take more than one buffer per thread.
class BlockEncoder
{
public:
    BlockEncoder(const EncSignalDefinition* definition, int foldingLevel);
    ~BlockEncoder();
    BlockEncoder(const BlockEncoder&) = delete;
    BlockEncoder& operator=(const BlockEncoder&) = delete;

    // Encodes every present entry of the list, leaving out a first entry equal to the list's
    // previous value (the last value of the block written before). Returns the number of entries
    // encoded; *firstStored receives the first of them (null when none). Afterwards the list's
    // previous value is its last entry, or none when the list held no entry.
    quint32 Encode(SignalList* list, quint8** firstStored);
    // Level 0: writes the entries first .. last (element size apart, values of planeSize bytes)
    // at out as compact offsets from base and raw values; returns the end of what was written
    // (at most CompactInt::kMaxEncodedSize + planeSize bytes per entry).
    static quint8* EncodeRawEntries(const quint8* first, const quint8* last, int elementSize,
                                    int planeSize, quint64 base, quint8* out);
    // Level 0, for a block that is built over many calls while thousands of others are too:
    // writes the entries first .. last at out packed, per entry its distance from the entry
    // before (*previous: that entry's sample, moved to last's) and its raw value. A one-bit value
    // (oneBit) shares its first byte with six bits of the distance: one or two bytes for most
    // entries, against three or four stored. Returns the end of what was written, which is at
    // most PackedRawRoom bytes past out.
    static quint8* PackRawEntries(const quint8* first, const quint8* last, int elementSize,
                                  int planeSize, bool oneBit, quint64* previous, quint8* out);
    // Level 0 of a one-bit signal whose values come as bits: writes an entry for every bit set
    // in entries (bit i of word k: sample first + 64 k + i, its value the same bit of values;
    // words words) as EncodeRawEntries writes the entry, or as PackRawEntries packs it.
    static quint8* EncodeRawBits(const quint64* values, const quint64* entries, int words,
                                 quint64 first, quint64 base, quint8* out);
    static quint8* PackRawBits(const quint64* values, const quint64* entries, int words,
                               quint64 first, quint64* previous, quint8* out);
    // Room PackRawEntries needs for count entries that lie spanned samples past *previous.
    static qint64 PackedRawRoom(qint64 count, quint64 spanned, int planeSize, bool oneBit)
    {
        // A one-bit entry takes two bytes below a distance of 2^13 and at most ten from there
        // on, which the distances (adding up to spanned) allow a few of.
        if (oneBit)
            return 2 * count + 8 * qint64(spanned >> 13) + 1;
        // A distance takes a byte more at every seventh bit: the distances add up to spanned.
        return count * (1 + planeSize) + qint64(spanned / 63) + 1;
    }
    // Writes count entries that PackRawEntries wrote from the block's first entry on (its
    // previous being base, the block's start sample) at out as EncodeRawEntries writes them;
    // returns the end (at most CompactInt::kMaxEncodedSize + planeSize bytes per entry).
    static quint8* UnpackRawEntries(const quint8* packed, quint32 count, int planeSize,
                                    bool oneBit, quint64 base, quint8* out);
    // Bytes of the first count entries that EncodeRawEntries wrote at stored.
    static qint64 RawEntriesLength(const quint8* stored, quint32 count, int planeSize);
    // Level 0: turns count entries that PackRawEntries wrote from the block's first entry on
    // (its previous being base) into the block's stored bytes (Bytes(), Length()).
    void EncodePackedRaw(const quint8* packed, quint32 count, quint64 base);
    // Levels above 0: writes the entries [first, end) (element size apart, read through view, a
    // view of the list's kind) at out as compact offsets from base and stored values; returns the
    // end of what was written (at most CompactInt::kMaxEncodedSize + EncodedValueSize() bytes per
    // entry).
    quint8* EncodeFoldedEntries(const quint8* first, const quint8* end, int elementSize,
                                quint64 base, EncSignalValueBase* view, quint8* out) const;
    // Levels above 0, for a block that is built over many calls: writes the entries [first, end)
    // at out in a packed form, far shorter than the stored one once a block's offsets grow long:
    // per entry the distance from the entry before (*previous: that entry's sample; moved to the
    // last entry written) less the level's window, which the entries of one block lie apart at
    // least, and the stored value. Returns the end of what was written (at most MaxPackedSize()
    // bytes per entry).
    quint8* PackFoldedEntries(const quint8* first, const quint8* end, int elementSize,
                              quint64 window, quint64* previous, EncSignalValueBase* view,
                              quint8* out) const;
    int MaxPackedSize() const { return kMaxPackedDistance + m_encodedValueSize; }
    // Turns count entries that PackFoldedEntries wrote from the block's first entry on (its
    // previous being base, the block's start sample) into the block's stored bytes (Bytes(),
    // Length()).
    void EncodePacked(const quint8* packed, quint32 count, quint64 base, quint64 window);
    // Forgets the block bytes.
    void Rewind()
    {
        m_bytes = nullptr;
        m_length = 0;
    }

    // The bytes of the block last encoded, valid until the calling thread encodes the next block.
    const quint8* Bytes() const { return m_bytes; }
    qint64 Length() const { return m_length; }
    int EncodedValueSize() const { return m_encodedValueSize; }
    int GetFoldingLevel() const { return m_level; }

private:
    // Longest packed distance: a first byte and eight more.
    static constexpr int kMaxPackedDistance = 9;

    // The calling thread's block buffer, rewound, with room for count entries of this level.
    EncodedSignalMemory& RewoundThreadBuffer(quint32 count) const;

    int m_level;
    int m_planeSize;
    EncodeSignalValue* m_encoder;
    int m_encodedValueSize;
    bool m_foldedBit;  // a folded level of a one-bit signal: its entries are written inline
    bool m_oneBit;
    const quint8* m_bytes = nullptr;
    qint64 m_length = 0;
};
