/*
 * Folds a run of values into its first value, its last value and a flag for a change in between.
 * An Init method starts the run from a raw or folded value, and the Accumulate methods extend it
 * without touching the first value. Accumulating can set the flag but does not clear it.
 */
#include "sigdb/EncSignalValueFoldedBit.h"

#include "sigdb/EncSignalValueRaw.h"

#include <cstring>

void EncSignalValueFoldedBit::CopyValueFrom(const EncSignalValueBase &other)
{
    for (int plane = 0; plane < kPlaneCount; ++plane)
        CopyPlane(plane, other, plane);
}

bool EncSignalValueFoldedBit::Equals(const EncSignalValueBase &other) const
{
    if (dynamic_cast<const EncSignalValueRaw *>(&other))
        return EqualsRaw(other);
    if (const auto *folded = dynamic_cast<const EncSignalValueFolded *>(&other))
        return EqualsFolded(*folded);
    return false;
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
    // The test needs the old last value, so the copy comes after it: in the run 0, 0, 1 the third
    // value sets the flag.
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
    // Two runs without a change still make one when they meet at different values, as 0 to 0
    // followed by 1 to 1.
    const bool continues = other.Plane(kFirst)[0] == Plane(kLast)[0] && other.Plane(kChange)[0] == 0;
    if (!continues)
        Plane(kChange)[0] = 1;
    CopyPlane(kLast, other, kLast);
}

bool EncSignalValueFoldedBit::EqualsFolded(const EncSignalValueFolded &other) const
{
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        if (!PlanesEqual(plane, other, plane))
            return false;
    }
    return true;
}
