#pragma once

#include "sigdb/read/BlockReadRequest.h"

#include <cstddef>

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

protected:
    static size_t PlaneSize(quint32 widthBits) { return (size_t(widthBits) + 7) / 8; }
};
