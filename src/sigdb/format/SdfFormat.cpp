/*
 * Works out value sizes and converts the trigger position between its in-memory and stored forms.
 */
#include "sigdb/format/SdfFormat.h"

const quint8 SdfFormat::kUuidBytes[SdfFormat::kUuidSize] = {
    0x38, 0x9C, 0x88, 0x48, 0x68, 0xD4, 0xE9, 0x11, 0xBB, 0x65, 0x2A, 0x2A, 0xE2, 0xDB, 0xCC, 0xE4};

quint64 SdfFormat::TriggerPositionToStored(quint64 position)
{
    // The all-ones marker is too large for a compact integer, so another value stands in for it.
    return position == kNoTrigger ? kNoTriggerStored : position;
}

quint64 SdfFormat::TriggerPositionFromStored(quint64 stored)
{
    return stored == kNoTriggerStored ? kNoTrigger : stored;
}

int SdfFormat::PlaneSize(int widthBits)
{
    // A width of 0 or less still takes one byte.
    return widthBits <= 0 ? 1 : (widthBits + 7) / 8;
}

int SdfFormat::StoredValueSize(int widthBits, int foldingLevel)
{
    if (foldingLevel == 0)
        return PlaneSize(widthBits);
    return widthBits == 1 ? 1 : 4 * PlaneSize(widthBits);
}
