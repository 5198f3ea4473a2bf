/*
 * Copies and compares plane 0 alone; equality ignores the time word, so the same value at
 * different samples is equal.
 */
#include "sigdb/encode/EncSignalValueRaw.h"

void EncSignalValueRaw::AssignFrom(const EncSignalValueBase &other)
{
    CopyTimeWord(other);
    CopyPlane(0, other, 0);
    SetPresent(true);
}

void EncSignalValueRaw::CopyValueFrom(const EncSignalValueBase &other)
{
    CopyPlane(0, other, 0);
    SetPresent(true);
}

bool EncSignalValueRaw::Equals(const EncSignalValueBase &other) const
{
    return PlanesEqual(0, other, 0);
}
