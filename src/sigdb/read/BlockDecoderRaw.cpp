/*
 * Gives the shared decoder one plane per value: 2 bytes for width 12.
 */
#include "sigdb/read/BlockDecoderRaw.h"

size_t BlockDecoderRaw::ValueSize(quint32 widthBits) const
{
    return PlaneSize(widthBits);
}
