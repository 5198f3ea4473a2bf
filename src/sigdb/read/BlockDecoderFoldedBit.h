#pragma once

#include "sigdb/read/BlockDecoder.h"

// Blocks of folded bit values: one byte with the first value, the last value and the change flag.
class BlockDecoderFoldedBit : public BlockDecoder
{
public:
    size_t ValueSize(quint32 widthBits) const override;
};
