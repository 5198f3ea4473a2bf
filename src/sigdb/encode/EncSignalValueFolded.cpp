/*
 * Handles the two planes that folded entries share. A summary begins with an Init call, which sets
 * the time word and the first plane; accumulating then overwrites only the last plane, so the
 * entry keeps the sample of its earliest input. Subclasses add their own planes and reuse the
 * counted copy and comparison helpers.
 */
#include "sigdb/encode/EncSignalValueFolded.h"

#include "sigdb/encode/EncSignalValueRaw.h"

void EncSignalValueFolded::AssignFrom(const EncSignalValueBase &other)
{
    // Unlike the raw view, this leaves the value planes as they are; AssignFirstLastFrom brings
    // the first and last along.
    CopyTimeWord(other);
}

void EncSignalValueFolded::CopyValueFrom(const EncSignalValueBase &other)
{
    CopyPlane(kFirst, other, kFirst);
    CopyPlane(kLast, other, kLast);
}

bool EncSignalValueFolded::Equals(const EncSignalValueBase &) const
{
    return false;
}

void EncSignalValueFolded::AssignFirstLastFrom(const EncSignalValueFolded &other)
{
    CopyTimeWord(other);
    CopyPlane(kFirst, other, kFirst);
    CopyPlane(kLast, other, kLast);
}

void EncSignalValueFolded::InitFromRaw(const EncSignalValueBase &raw)
{
    CopyTimeWord(raw);
    CopyPlane(kFirst, raw, 0);
    CopyPlane(kLast, raw, 0);
}

void EncSignalValueFolded::SetLastFrom(const EncSignalValueFolded &other)
{
    CopyPlane(kLast, other, kLast);
}

void EncSignalValueFolded::AccumulateRaw(const EncSignalValueBase &raw)
{
    CopyPlane(kLast, raw, 0);
}

bool EncSignalValueFolded::EqualsFirstLast(const EncSignalValueFolded &other) const
{
    // Neither the time word nor the planes a subclass adds are compared.
    return PlanesEqual(kFirst, other, kFirst) && PlanesEqual(kLast, other, kLast);
}

bool EncSignalValueFolded::EqualsRaw(const EncSignalValueBase &raw) const
{
    return PlanesEqual(kFirst, raw, 0) && PlanesEqual(kLast, raw, 0);
}

void EncSignalValueFolded::CopyPlanes(const EncSignalValueBase &other, int count)
{
    for (int plane = 0; plane < count; ++plane)
        CopyPlane(plane, other, plane);
}

bool EncSignalValueFolded::PlanesEqualUpTo(const EncSignalValueFolded &other, int count) const
{
    for (int plane = 0; plane < count; ++plane) {
        if (!PlanesEqual(plane, other, plane))
            return false;
    }
    return true;
}

bool EncSignalValueFolded::EqualsRawOrFolded(const EncSignalValueBase &other) const
{
    // The view's dynamic type tells how many planes its entry has; reading plane 1 of a raw entry
    // would run past its value.
    if (dynamic_cast<const EncSignalValueRaw *>(&other))
        return EqualsRaw(other);
    if (const auto *folded = dynamic_cast<const EncSignalValueFolded *>(&other))
        return EqualsFolded(*folded);
    return false;
}
