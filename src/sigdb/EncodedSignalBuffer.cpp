/*
 * Sizes the buffer from the signal's width on construction and clears the element count with each
 * rewind.
 */
#include "sigdb/EncodedSignalBuffer.h"

#include "sigdb/EncSignalDefinition.h"
#include "sigdb/SdfFormat.h"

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
