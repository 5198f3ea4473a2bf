/*
 * Gives the shared decoder one byte per value, whatever the width.
 */
#include "sigdb/read/BlockDecoderFoldedBit.h"

size_t BlockDecoderFoldedBit::ValueSize(quint32) const
{
    return 1;
}
