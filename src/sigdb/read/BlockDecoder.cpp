#include "sigdb/read/BlockDecoder.h"

#include "sigdb/format/CompactInt.h"
#include "sigdb/read/BlockIndexEntry.h"
#include "sigdb/read/DecodedBlock.h"
#include "sigdb/read/FileBuffer.h"

namespace {
constexpr qint64 kBlockWindowSize = 0x10000;
constexpr int kBlockRefillThreshold = 1024;
} // namespace

BlockDecoder::~BlockDecoder() = default;

bool BlockDecoder::PositionAt(FileBuffer *buffer, const BlockIndexEntry &block, quint32 widthBits) const
{
    // An entry takes at most 8 bytes of time offset and its value, and a block ends where the
    // next one starts.
    const quint64 longest = quint64(block.GetCount()) * (8 + quint64(ValueSize(widthBits)));
    const qint64 span = qint64(qMin<quint64>(block.GetByteSpan(), longest));
    if (span != 0 && buffer->LoadExact(qint64(block.GetOffset()), span) == 0)
        return true;
    buffer->SetWindowSize(kBlockWindowSize);
    buffer->SetRefillThreshold(kBlockRefillThreshold);
    return buffer->Seek(qint64(block.GetOffset())) == 0;
}

bool BlockDecoder::Decode(BlockReadRequest *request) const
{
    FileBuffer *buffer = request->buffer;
    DecodedBlock *target = request->target;
    if (!buffer || !target)
        return false;
    const size_t valueSize = ValueSize(request->width);
    if (valueSize != target->ValueSize())
        return false;
    // A time offset takes at most 8 bytes (a count of 7 and the nibble). While a whole entry of
    // that size is in the window, it is read straight from it with a single advance.
    const qint64 longestEntry = 8 + qint64(valueSize);
    quint32 i = 0;
    while (i < request->count && buffer->Available() >= longestEntry) {
        // Every entry that starts at least a longest entry before the window's end is read in one
        // go; the window moves on once for all of them (and may refill then).
        const uchar *data = buffer->Data();
        const uchar *last = data + (buffer->Available() - longestEntry);
        const uchar *p = data;
        while (i < request->count && p <= last) {
            quint64 offset = 0;
            const int used = CompactInt::DecodeValue(p, longestEntry, 8, &offset);
            if (used < 0 || !target->Append(qint64(request->startSample + offset), p + used))
                return false;
            p += used + qint64(valueSize);
            ++i;
        }
        buffer->Advance(p - data);
    }
    // Near the end of the file each field is read on its own, with its own bounds check.
    for (; i < request->count; ++i) {
        quint64 offset = 0;
        if (buffer->ReadCompact(&offset) != 0)
            return false;
        // Both are below 2^60, so the sum stays a positive signed number.
        const qint64 sample = qint64(request->startSample + offset);
        if (buffer->Require(qint64(valueSize)) != 0)
            return false;
        if (!target->Append(sample, buffer->Data()))
            return false;
        if (buffer->Advance(qint64(valueSize)) != 0)
            return false;
    }
    return true;
}
