#pragma once

#include "sigdb/read/BlockReadRequest.h"

#include <cstddef>

class BlockIndexEntry;
class FileBuffer;

// Turns the bytes of one block (entries of a compact time offset and a value) into decoded
// entries. The subclasses differ in the stored size of a value.
class BlockDecoder
{
public:
    virtual ~BlockDecoder();
    virtual size_t ValueSize(quint32 widthBits) const = 0;

    // Fills the target; false when the block runs past the end of the file, its values do not
    // fit the target, or a time offset is malformed.
    bool Decode(BlockReadRequest *request) const;
    // Puts the window on the block: its bytes alone when the index knows where it ends, else a
    // window refilled as the decode goes on. False when the block's start is not in the file.
    bool PositionAt(FileBuffer *buffer, const BlockIndexEntry &block, quint32 widthBits) const;

protected:
    static size_t PlaneSize(quint32 widthBits) { return (size_t(widthBits) + 7) / 8; }
};
