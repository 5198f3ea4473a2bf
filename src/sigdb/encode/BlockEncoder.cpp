#include "sigdb/encode/BlockEncoder.h"

#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncodeFoldedBit.h"
#include "sigdb/encode/EncodeFoldedBus.h"
#include "sigdb/encode/EncodeRaw.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/EncodedSignalMemory.h"
#include "sigdb/encode/SignalList.h"

#include <QtEndian>

#include <cstring>
#include <memory>

BlockEncoder::BlockEncoder(const EncSignalDefinition* definition, int foldingLevel)
    : m_level(foldingLevel)
    , m_planeSize(SdfFormat::PlaneSize(definition->GetWidth()))
    , m_foldedBit(foldingLevel > 0 && definition->GetWidth() == 1)
    , m_oneBit(definition->GetWidth() == 1)
{
    if (foldingLevel == 0)
        m_encoder = new EncodeRaw;
    else if (definition->GetWidth() == 1)
        m_encoder = new EncodeFoldedBit;
    else
        m_encoder = new EncodeFoldedBus;
    m_encodedValueSize = SdfFormat::StoredValueSize(definition->GetWidth(), foldingLevel);
}

BlockEncoder::~BlockEncoder()
{
    delete m_encoder;
}

namespace {
EncodedSignalMemory& ThreadBuffer()
{
    thread_local EncodedSignalMemory buffer;
    return buffer;
}
} // namespace

EncodedSignalMemory& BlockEncoder::RewoundThreadBuffer(quint32 count) const
{
    const qint64 worstCase = qint64(count) * (CompactInt::kMaxEncodedSize + m_encodedValueSize);
    EncodedSignalMemory& buffer = ThreadBuffer();
    buffer.Rewind();
    if (buffer.Cursor() == nullptr || worstCase > buffer.GetCapacity() - buffer.GetHeadroom())
        buffer.SetGrowSize(quint32(qMax<qint64>(buffer.GetGrowSize(), worstCase)));
    buffer.EnsureRoom(worstCase);
    return buffer;
}

quint32 BlockEncoder::Encode(SignalList* list, quint8** firstStored)
{
    *firstStored = nullptr;
    // Every entry before the list's cursor is present and the slot at the cursor is not: the
    // entries are counted, not walked.
    const int held = list->Count();
    list->BeginRead();
    const int elementSize = list->ElementSize();
    quint8* entry = list->Current();
    if (!SignalList::IsPresent(entry)) {
        list->ClearPrevious();
        return 0;
    }
    EncSignalValueBase* view = list->CurrentView();
    if (list->HasPrevious() && list->PreviousValueView()->Equals(*view))
        entry += elementSize;

    quint8* first = entry;
    const quint32 count = quint32(held - (first - list->Current()) / elementSize);
    quint8* last = first + qptrdiff(count) * elementSize - elementSize;
    Q_ASSERT(!SignalList::IsPresent(first + qptrdiff(count) * elementSize));
    if (count == 0) {
        // Only the repeat of the previous value: nothing to store, the value stays.
        list->SetPreviousFrom(entry - elementSize);
        return 0;
    }

    EncodedSignalMemory& buffer = RewoundThreadBuffer(count);

    const quint64 base = SignalList::Sample(first);
    quint8* out = buffer.Cursor();
    const int planeSize = list->PlaneSize();
    if (m_level == 0) {
        out = EncodeRawEntries(first, last, elementSize, planeSize, base, out);
    } else {
        out = EncodeFoldedEntries(first, last + elementSize, elementSize, base, view, out);
    }
    buffer.Advance(out - buffer.Cursor());
    m_bytes = buffer.Data();
    m_length = buffer.UsedBytes();
    list->SetPreviousFrom(last);
    *firstStored = first;
    return count;
}

namespace {
// The offset of an entry from its block's start as the compact integer writes it; those of a
// block's entries mostly take one to three bytes, which are written here directly.
inline quint8* PutOffset(quint64 offset, quint8* out)
{
    if (offset < 16) {
        *out++ = quint8(0x10 | offset);
    } else if (offset < 256) {
        out[0] = 0x20;
        out[1] = quint8(offset);
        out += 2;
    } else if (offset < 4096) {
        out[0] = quint8(0x30 | (offset >> 8));
        out[1] = quint8(offset);
        out += 2;
    } else if (offset < 65536) {
        out[0] = 0x40;
        out[1] = quint8(offset >> 8);
        out[2] = quint8(offset);
        out += 3;
    } else {
        out += CompactInt::EncodeSample(offset, out);
    }
    return out;
}
} // namespace

namespace {
// 64 entries of a one-bit signal that changes at every row, from the offset on (a multiple of 64
// from 4096 on, within the same 256 below 65536): each the bytes 0x40, the offset's high and low
// bytes and the value, so that only the low byte and the value change from one to the next.
// Four at a time, as 32-bit lanes of a vector.
inline quint8* EncodeEveryRow(quint64 value, quint32 offset, quint8* out)
{
    auto entry = [](quint32 at) { return 0x40u | (at >> 8) << 8 | (at & 0xFFu) << 16; };
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    typedef quint32 Lanes __attribute__((vector_size(16)));
    // The value bytes of four entries, by their four value bits.
    static const Lanes kValues[16] = {
        {0, 0, 0, 0}, {1u << 24, 0, 0, 0}, {0, 1u << 24, 0, 0}, {1u << 24, 1u << 24, 0, 0},
        {0, 0, 1u << 24, 0}, {1u << 24, 0, 1u << 24, 0}, {0, 1u << 24, 1u << 24, 0},
        {1u << 24, 1u << 24, 1u << 24, 0}, {0, 0, 0, 1u << 24}, {1u << 24, 0, 0, 1u << 24},
        {0, 1u << 24, 0, 1u << 24}, {1u << 24, 1u << 24, 0, 1u << 24}, {0, 0, 1u << 24, 1u << 24},
        {1u << 24, 0, 1u << 24, 1u << 24}, {0, 1u << 24, 1u << 24, 1u << 24},
        {1u << 24, 1u << 24, 1u << 24, 1u << 24}};
    Lanes lanes = {entry(offset), entry(offset + 1), entry(offset + 2), entry(offset + 3)};
    const Lanes step = {4u << 16, 4u << 16, 4u << 16, 4u << 16};
    for (int i = 0; i < 64; i += 4) {
        const Lanes four = lanes | kValues[(value >> i) & 15];
        std::memcpy(out, &four, sizeof four);
        out += sizeof four;
        lanes += step;
    }
#else
    for (quint32 i = 0; i < 64; ++i) {
        qToLittleEndian<quint32>(entry(offset + i) | quint32((value >> i) & 1) << 24, out);
        out += 4;
    }
#endif
    return out;
}
} // namespace

quint8* BlockEncoder::EncodeRawBits(const quint64* values, const quint64* entries, int words,
                                    quint64 first, quint64 base, quint8* out)
{
    for (int k = 0; k < words; ++k) {
        quint64 bits = entries[k];
        if (!bits)
            continue;
        const quint64 value = values[k];
        const quint64 offset = first + 64 * quint64(k) - base;  // of the word's bit 0
        if (offset >= 4096 && offset + 63 < 65536) {
            // Most entries of a dense block: a count byte, two offset bytes and the value.
            if (bits == ~Q_UINT64_C(0) && (offset & 0xFF) + 63 <= 0xFF) {
                out = EncodeEveryRow(value, quint32(offset), out);
                continue;
            }
            do {
                const int i = __builtin_ctzll(bits);
                const quint32 at = quint32(offset) + quint32(i);
                qToBigEndian<quint32>(0x40000000u | at << 8 | quint32((value >> i) & 1), out);
                out += 4;
                bits &= bits - 1;
            } while (bits);
            continue;
        }
        do {
            const int i = __builtin_ctzll(bits);
            out = PutOffset(offset + quint64(i), out);
            *out++ = quint8((value >> i) & 1);
            bits &= bits - 1;
        } while (bits);
    }
    return out;
}

quint8* BlockEncoder::EncodeRawEntries(const quint8* first, const quint8* last, int elementSize,
                                       int planeSize, quint64 base, quint8* out)
{
    constexpr int kValue = EncSignalValueBase::kTimeWordSize;
    if (planeSize == 1) {
        for (const quint8* p = first; p <= last; p += elementSize) {
            out = PutOffset(SignalList::Sample(p) - base, out);
            *out++ = p[kValue];
        }
    } else {
        for (const quint8* p = first; p <= last; p += elementSize) {
            out += CompactInt::EncodeSample(SignalList::Sample(p) - base, out);
            std::memcpy(out, p + kValue, size_t(planeSize));
            out += planeSize;
        }
    }
    return out;
}

namespace {
// Unsigned LEB128: seven bits a byte, low bits first, bit 7 set on every byte but the last.
inline quint8* PutVarint(quint64 value, quint8* out)
{
    while (value >= 0x80) {
        *out++ = quint8(value | 0x80);
        value >>= 7;
    }
    *out++ = quint8(value);
    return out;
}

// A packed one-bit entry: bit 0 the value, bits 1-6 the distance's low bits, bit 7 set when more
// of it follows (in one byte below 2^13, else as a varint). The byte after a one-byte entry is
// written too (the room asked for holds two bytes per entry).
inline quint8* PutPackedBit(quint64 distance, unsigned value, quint8* out)
{
    const unsigned more = distance > 0x3F ? 1 : 0;
    out[0] = quint8(value | (distance & 0x3F) << 1 | more << 7);
    if (distance < (1u << 13)) {
        out[1] = quint8(distance >> 6);
        return out + 1 + more;
    }
    return PutVarint(distance >> 6, out + 1);
}

inline const quint8* GetVarint(const quint8* in, quint64* value)
{
    quint64 v = 0;
    int shift = 0;
    quint8 byte;
    do {
        byte = *in++;
        v |= quint64(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    *value = v;
    return in;
}

// The packed distance: the distance less the window, plus one; 0 when the distance is below the
// window (it then follows whole), which the entries of a block never are but the first.
inline quint64 PackedDistance(quint64 distance, quint64 window)
{
    return distance >= window ? distance - window + 1 : 0;
}

// The distance of a packed one; in: the bytes after it (the whole distance, for a 0).
inline const quint8* UnpackDistance(quint64 packed, quint64 window, const quint8* in,
                                    quint64* distance)
{
    if (packed == 0)
        return GetVarint(in, distance);
    *distance = packed + window - 1;
    return in;
}
} // namespace

quint8* BlockEncoder::PackFoldedEntries(const quint8* first, const quint8* end, int elementSize,
                                        quint64 window, quint64* previous,
                                        EncSignalValueBase* view, quint8* out) const
{
    quint64 before = *previous;
    if (m_foldedBit) {
        // The three value bits and four bits of the distance in the first byte: one byte per
        // entry for a signal that changes in every window, two for most others.
        constexpr int kValue = EncSignalValueBase::kTimeWordSize;
        for (const quint8* p = first; p < end; p += elementSize) {
            const quint64 sample = SignalList::Sample(p);
            const quint64 distance = sample - before;
            before = sample;
            const quint64 packed = PackedDistance(distance, window);
            const quint8 value =
                quint8((p[kValue] & 1) | (p[kValue + 1] & 1) << 1 | (p[kValue + 2] ? 4 : 0));
            *out++ = quint8(value | (packed & 0x0F) << 3 | (packed > 0x0F ? 0x80 : 0));
            if (packed > 0x0F)
                out = PutVarint(packed >> 4, out);
            else if (packed == 0)
                out = PutVarint(distance, out);
        }
    } else {
        for (const quint8* p = first; p < end; p += elementSize) {
            const quint64 sample = SignalList::Sample(p);
            const quint64 distance = sample - before;
            before = sample;
            const quint64 packed = PackedDistance(distance, window);
            out = PutVarint(packed, out);
            if (packed == 0)
                out = PutVarint(distance, out);
            view->SetEntry(const_cast<quint8*>(p));
            out += m_encoder->Encode(*view, out);
        }
    }
    *previous = before;
    return out;
}

quint8* BlockEncoder::PackRawBits(const quint64* values, const quint64* entries, int words,
                                  quint64 first, quint64* previous, quint8* out)
{
    quint64 before = *previous;
    for (int k = 0; k < words; ++k) {
        const quint64 value = values[k];
        for (quint64 bits = entries[k]; bits; bits &= bits - 1) {
            const int i = __builtin_ctzll(bits);
            const quint64 sample = first + 64 * quint64(k) + quint64(i);
            out = PutPackedBit(sample - before, unsigned(value >> i) & 1, out);
            before = sample;
        }
    }
    *previous = before;
    return out;
}

quint8* BlockEncoder::PackRawEntries(const quint8* first, const quint8* last, int elementSize,
                                     int planeSize, bool oneBit, quint64* previous, quint8* out)
{
    // The distances of a sparse signal's changes are random: whether one takes a second byte is
    // not predictable, so the second byte is written anyway and counted or not. The room asked
    // for holds two bytes per entry and its value.
    constexpr int kValue = EncSignalValueBase::kTimeWordSize;
    quint64 before = *previous;
    if (oneBit) {
        for (const quint8* p = first; p <= last; p += elementSize) {
            const quint64 sample = SignalList::Sample(p);
            out = PutPackedBit(sample - before, p[kValue] & 1, out);
            before = sample;
        }
    } else {
        for (const quint8* p = first; p <= last; p += elementSize) {
            const quint64 sample = SignalList::Sample(p);
            const quint64 distance = sample - before;
            before = sample;
            if (distance < (1u << 14)) {
                const unsigned more = distance > 0x7F ? 1 : 0;
                out[0] = quint8((distance & 0x7F) | more << 7);
                out[1] = quint8(distance >> 7);
                out += 1 + more;
            } else {
                out = PutVarint(distance, out);
            }
            std::memcpy(out, p + kValue, size_t(planeSize));
            out += planeSize;
        }
    }
    *previous = before;
    return out;
}

namespace {
// A distance that PackRawEntries wrote at in, with kLowBits bits in the first byte (from bit 1 for
// a one-bit entry, whose bit 0 is its value); returns the end of its bytes. One or two bytes
// without a branch on which: the byte after an entry of one byte is read and not used (the
// storage of a packed block has room for a byte more).
template <bool OneBit>
inline const quint8* GetPackedDistance(const quint8* in, quint64* distance)
{
    constexpr int kLowBits = OneBit ? 6 : 7;
    const unsigned first = in[0];
    const unsigned second = in[1];
    const unsigned more = first >> 7;
    const quint64 low = OneBit ? (first >> 1) & 0x3F : first & 0x7F;
    if (!(more & (second >> 7))) {
        *distance = low | quint64(second & (0u - more)) << kLowBits;
        return in + 1 + more;
    }
    quint64 high = 0;
    in = GetVarint(in + 1, &high);
    *distance = low | high << kLowBits;
    return in;
}
} // namespace

quint8* BlockEncoder::UnpackRawEntries(const quint8* packed, quint32 count, int planeSize,
                                       bool oneBit, quint64 base, quint8* out)
{
    const quint8* in = packed;
    quint64 sample = base;
    quint64 distance = 0;
    if (oneBit) {
        for (quint32 i = 0; i < count; ++i) {
            const quint8 value = in[0] & 1;
            in = GetPackedDistance<true>(in, &distance);
            sample += distance;
            out = PutOffset(sample - base, out);
            *out++ = value;
        }
    } else {
        for (quint32 i = 0; i < count; ++i) {
            in = GetPackedDistance<false>(in, &distance);
            sample += distance;
            out = PutOffset(sample - base, out);
            std::memcpy(out, in, size_t(planeSize));
            in += planeSize;
            out += planeSize;
        }
    }
    return out;
}

qint64 BlockEncoder::RawEntriesLength(const quint8* stored, quint32 count, int planeSize)
{
    const quint8* in = stored;
    for (quint32 i = 0; i < count; ++i) {
        // Bits 7-5 of a compact integer's first byte count the bytes after it.
        in += 1 + (*in >> 5) + planeSize;
    }
    return in - stored;
}

void BlockEncoder::EncodePackedRaw(const quint8* packed, quint32 count, quint64 base)
{
    EncodedSignalMemory& buffer = RewoundThreadBuffer(count);
    quint8* out = UnpackRawEntries(packed, count, m_planeSize, m_oneBit, base, buffer.Cursor());
    buffer.Advance(out - buffer.Cursor());
    m_bytes = buffer.Data();
    m_length = buffer.UsedBytes();
}

void BlockEncoder::EncodePacked(const quint8* packed, quint32 count, quint64 base, quint64 window)
{
    EncodedSignalMemory& buffer = RewoundThreadBuffer(count);
    quint8* out = buffer.Cursor();
    quint64 sample = base;
    const quint8* in = packed;
    for (quint32 i = 0; i < count; ++i) {
        quint64 packedDistance = 0;
        quint64 distance = 0;
        if (m_foldedBit) {
            const quint8 first = *in++;
            packedDistance = (first >> 3) & 0x0F;
            if (first & 0x80) {
                quint64 high = 0;
                in = GetVarint(in, &high);
                packedDistance |= high << 4;
            }
            in = UnpackDistance(packedDistance, window, in, &distance);
            sample += distance;
            out = PutOffset(sample - base, out);
            *out++ = quint8(first & 0x07);
        } else {
            in = GetVarint(in, &packedDistance);
            in = UnpackDistance(packedDistance, window, in, &distance);
            sample += distance;
            out = PutOffset(sample - base, out);
            std::memcpy(out, in, size_t(m_encodedValueSize));
            in += m_encodedValueSize;
            out += m_encodedValueSize;
        }
    }
    buffer.Advance(out - buffer.Cursor());
    m_bytes = buffer.Data();
    m_length = buffer.UsedBytes();
}

quint8* BlockEncoder::EncodeFoldedEntries(const quint8* first, const quint8* end, int elementSize,
                                          quint64 base, EncSignalValueBase* view, quint8* out) const
{
    if (m_foldedBit) {
        // First, last and change planes of one byte each, stored as EncodeFoldedBit stores them.
        constexpr int kValue = EncSignalValueBase::kTimeWordSize;
        for (const quint8* p = first; p < end; p += elementSize) {
            out += CompactInt::EncodeSample(SignalList::Sample(p) - base, out);
            *out++ = quint8((p[kValue] & 1) | (p[kValue + 1] & 1) << 1 | (p[kValue + 2] ? 4 : 0));
        }
        return out;
    }
    for (const quint8* p = first; p < end; p += elementSize) {
        out += CompactInt::EncodeSample(SignalList::Sample(p) - base, out);
        view->SetEntry(const_cast<quint8*>(p));
        out += m_encoder->Encode(*view, out);
    }
    return out;
}
