/*
 * Tracks the range of a bus beside its first and last values: raw inputs 5, 2, 9 give first 5,
 * last 9, minimum 2, maximum 9. Each accumulated input replaces the last value and can only widen
 * the range.
 */
#include "sigdb/encode/EncSignalValueFoldedBus.h"

void EncSignalValueFoldedBus::CopyValueFrom(const EncSignalValueBase &other)
{
    CopyPlanes(other, kPlaneCount);
}

bool EncSignalValueFoldedBus::Equals(const EncSignalValueBase &other) const
{
    return EqualsRawOrFolded(other);
}

bool EncSignalValueFoldedBus::HasChange() const
{
    // Comparing first with last would miss 4, 7, 4, whose range is 4 to 7.
    return !PlanesEqual(kMaximum, *this, kMinimum);
}

void EncSignalValueFoldedBus::InitFromRaw(const EncSignalValueBase &raw)
{
    CopyTimeWord(raw);
    // All planes start at the value, so later comparisons have valid bounds.
    for (int plane = 0; plane < kPlaneCount; ++plane)
        CopyPlane(plane, raw, 0);
}

void EncSignalValueFoldedBus::AccumulateRaw(const EncSignalValueBase &raw)
{
    CopyPlane(kLast, raw, 0);
    if (ComparePlanes(kMinimum, raw, 0) > 0)
        CopyPlane(kMinimum, raw, 0);
    if (ComparePlanes(kMaximum, raw, 0) < 0)
        CopyPlane(kMaximum, raw, 0);
}

void EncSignalValueFoldedBus::InitFromFolded(const EncSignalValueFolded &other)
{
    CopyTimeWord(other);
    CopyValueFrom(other);
}

void EncSignalValueFoldedBus::AccumulateFolded(const EncSignalValueFolded &other)
{
    CopyPlane(kLast, other, kLast);
    // The other's bounds count, not its ends: folding range 1 to 8 into 3 to 6 gives 1 to 8.
    if (ComparePlanes(kMinimum, other, kMinimum) > 0)
        CopyPlane(kMinimum, other, kMinimum);
    if (ComparePlanes(kMaximum, other, kMaximum) < 0)
        CopyPlane(kMaximum, other, kMaximum);
}

bool EncSignalValueFoldedBus::EqualsFolded(const EncSignalValueFolded &other) const
{
    return PlanesEqualUpTo(other, kPlaneCount);
}
