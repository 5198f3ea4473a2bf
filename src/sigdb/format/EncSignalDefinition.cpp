/*
 * Splits bit counts into bytes: width 9 takes 2 bytes, bit offset 13 is bit 5 of byte 1.
 */
#include "sigdb/format/EncSignalDefinition.h"

void EncSignalDefinition::SetWidth(qint32 width)
{
    m_width = width;
    m_byteWidth = (width + 7) / 8;
}

void EncSignalDefinition::SetBitOffset(qint32 bitOffset)
{
    m_bitOffset = bitOffset;
    m_byteOffset = bitOffset / 8;
    m_bitInByte = bitOffset % 8;
}
