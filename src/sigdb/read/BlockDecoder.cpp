#include "sigdb/read/BlockDecoder.h"

#include "sigdb/format/CompactInt.h"
#include "sigdb/read/DecodedBlock.h"
#include "sigdb/read/FileBuffer.h"

BlockDecoder::~BlockDecoder() = default;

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
        const uchar *data = buffer->Data();
        quint64 offset = 0;
        const int used = CompactInt::DecodeValue(data, longestEntry, 8, &offset);
        if (used < 0 || !target->Append(qint64(request->startSample + offset), data + used))
            return false;
        buffer->Advance(used + qint64(valueSize));
        ++i;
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
