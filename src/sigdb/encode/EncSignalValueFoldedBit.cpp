/*
 * Adds a change flag to first and last, so that a pulse inside the summary is not lost: folding 0,
 * 1, 0 gives first 0, last 0, change 1. Accumulating can set the flag but not clear it; only a new
 * Init or a copy does.
 */
#include "sigdb/encode/EncSignalValueFoldedBit.h"

#include <cstring>

void EncSignalValueFoldedBit::CopyValueFrom(const EncSignalValueBase &other)
{
    CopyPlanes(other, kPlaneCount);
}

bool EncSignalValueFoldedBit::Equals(const EncSignalValueBase &other) const
{
    return EqualsRawOrFolded(other);
}

bool EncSignalValueFoldedBit::HasChange() const
{
    return Plane(kChange)[0] != 0;
}

void EncSignalValueFoldedBit::InitFromRaw(const EncSignalValueBase &raw)
{
    EncSignalValueFolded::InitFromRaw(raw);
    std::memset(Plane(kChange), 0, size_t(PlaneSize()));
}

void EncSignalValueFoldedBit::AccumulateRaw(const EncSignalValueBase &raw)
{
    // The comparison needs the previous last value, so it comes before the copy.
    if (raw.Plane(0)[0] != Plane(kLast)[0])
        Plane(kChange)[0] = 1;
    CopyPlane(kLast, raw, 0);
}

void EncSignalValueFoldedBit::InitFromFolded(const EncSignalValueFolded &other)
{
    CopyTimeWord(other);
    CopyValueFrom(other);
}

void EncSignalValueFoldedBit::AccumulateFolded(const EncSignalValueFolded &other)
{
    // A change may also lie between the two summaries: last 0 followed by an unchanging input of 1
    // sets the flag.
    const bool continues = other.Plane(kFirst)[0] == Plane(kLast)[0] && other.Plane(kChange)[0] == 0;
    if (!continues)
        Plane(kChange)[0] = 1;
    CopyPlane(kLast, other, kLast);
}

bool EncSignalValueFoldedBit::EqualsFolded(const EncSignalValueFolded &other) const
{
    return PlanesEqualUpTo(other, kPlaneCount);
}
