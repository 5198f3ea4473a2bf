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
    // An entry takes its value and a time offset of at most 8 bytes, or of the size of the
    // distance to the next block's start; the block ends before the next block of its list and
    // the end of the file. Those bytes are read at once.
    const quint64 valueSize = quint64(ValueSize(widthBits));
    quint64 entryBytes = 8 + valueSize;
    if (block.GetSampleSpan() != 0) {
        const int offsetBytes = CompactInt::EncodedSize(block.GetSampleSpan(), 8);
        if (offsetBytes > 0 && offsetBytes < 8)
            entryBytes = quint64(offsetBytes) + valueSize;
    }
    const quint64 fileSize = quint64(qMax<qint64>(buffer->FileSize(), 0));
    quint64 span = 0;
    if (block.GetOffset() < fileSize && !__builtin_mul_overflow(quint64(block.GetCount()), entryBytes, &span)) {
        if (block.GetByteSpan() != 0)
            span = qMin<quint64>(span, block.GetByteSpan());
        span = qMin(span, fileSize - block.GetOffset());
    }
    if (span != 0 && buffer->LoadExact(qint64(block.GetOffset()), qint64(span)) == 0)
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
