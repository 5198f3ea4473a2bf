#pragma once

#include "sigdb/read/BlockDecoder.h"

// Blocks of level-0 values: ceil(w/8) bytes, little-endian.
class BlockDecoderRaw : public BlockDecoder
{
public:
    size_t ValueSize(quint32 widthBits) const override;
};
