/*
 * Gives the shared decoder four planes per value: 8 bytes for width 12.
 */
#include "sigdb/read/BlockDecoderFoldedBus.h"

size_t BlockDecoderFoldedBus::ValueSize(quint32 widthBits) const
{
    return 4 * PlaneSize(widthBits);
}
