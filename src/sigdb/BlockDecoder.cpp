/*
 * Reads a block's records, each a compact sample offset followed by a value of fixed size, and
 * appends them to the target block.
 */
#include "sigdb/BlockDecoder.h"

#include "sigdb/DecodedBlock.h"
#include "sigdb/FileBuffer.h"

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
    for (quint32 i = 0; i < request->count; ++i) {
        // Offsets count from startSample, not from the record before: with startSample 1000,
        // offsets 5 and 9 give samples 1005 and 1009.
        quint64 offset = 0;
        if (buffer->ReadCompact(&offset) != 0)
            return false;
        // Both are below 2^60, so the sum stays a positive signed number.
        const qint64 sample = qint64(request->startSample + offset);
        if (buffer->Require(qint64(valueSize)) != 0)
            return false;
        // A failure in a later record does not take back what was appended here.
        if (!target->Append(sample, buffer->Data()))
            return false;
        if (buffer->Advance(qint64(valueSize)) != 0)
            return false;
    }
    return true;
}
