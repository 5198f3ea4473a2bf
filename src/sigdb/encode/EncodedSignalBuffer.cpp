/*
 * Sizes the block's storage from the definition's width at construction; Rewind zeroes the entry
 * count along with the base's state.
 */
#include "sigdb/encode/EncodedSignalBuffer.h"

#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/SdfFormat.h"

EncodedSignalBuffer::EncodedSignalBuffer(const EncSignalDefinition &definition)
{
    SizeForPlane(SdfFormat::PlaneSize(definition.GetWidth()));
    Allocate();
}

void EncodedSignalBuffer::Rewind()
{
    EncodedSignalMemory::Rewind();
    m_count = 0;
}
