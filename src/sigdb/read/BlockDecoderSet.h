#pragma once

#include "sigdb/read/BlockDecoderFoldedBit.h"
#include "sigdb/read/BlockDecoderFoldedBus.h"
#include "sigdb/read/BlockDecoderRaw.h"

// One decoder of each kind.
class BlockDecoderSet
{
public:
    // Level 0: raw values; above: folded bits for width 1, else folded buses.
    const BlockDecoder *Select(quint32 level, quint32 widthBits) const
    {
        if (level == 0)
            return &m_raw;
        if (widthBits == 1)
            return &m_foldedBit;
        return &m_foldedBus;
    }

private:
    BlockDecoderRaw m_raw;
    BlockDecoderFoldedBus m_foldedBus;
    BlockDecoderFoldedBit m_foldedBit;
};
