#pragma once

#include "sigdb/read/BlockDecoder.h"

// Blocks of folded bus values: the planes first, last, minimum and maximum.
class BlockDecoderFoldedBus : public BlockDecoder
{
public:
    size_t ValueSize(quint32 widthBits) const override;
};
