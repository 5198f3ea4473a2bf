#include "sigdb/encode/EncSignalValueFoldedBus.h"

namespace {

// The planes of most buses fit a machine word: compared as the numbers they hold, a fold takes a
// few instructions per entry instead of calls and byte loops.
constexpr int kWordPlane = 8;

quint64 Number(const quint8 *plane, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | plane[i];
    return value;
}

void Put(quint8 *plane, int size, quint64 value)
{
    for (int i = 0; i < size; ++i, value >>= 8)
        plane[i] = quint8(value);
}

} // namespace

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
    return !PlanesEqual(kMaximum, *this, kMinimum);
}

void EncSignalValueFoldedBus::InitFromRaw(const EncSignalValueBase &raw)
{
    CopyTimeWord(raw);
    for (int plane = 0; plane < kPlaneCount; ++plane)
        CopyPlane(plane, raw, 0);
}

void EncSignalValueFoldedBus::AccumulateRaw(const EncSignalValueBase &raw)
{
    const int size = PlaneSize();
    if (size <= kWordPlane) {
        const quint64 value = Number(raw.Plane(0), size);
        Put(Plane(kLast), size, value);
        if (Number(Plane(kMinimum), size) > value)
            Put(Plane(kMinimum), size, value);
        if (Number(Plane(kMaximum), size) < value)
            Put(Plane(kMaximum), size, value);
        return;
    }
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
    const int size = PlaneSize();
    if (size <= kWordPlane) {
        Put(Plane(kLast), size, Number(other.Plane(kLast), size));
        const quint64 minimum = Number(other.Plane(kMinimum), size);
        if (Number(Plane(kMinimum), size) > minimum)
            Put(Plane(kMinimum), size, minimum);
        const quint64 maximum = Number(other.Plane(kMaximum), size);
        if (Number(Plane(kMaximum), size) < maximum)
            Put(Plane(kMaximum), size, maximum);
        return;
    }
    CopyPlane(kLast, other, kLast);
    if (ComparePlanes(kMinimum, other, kMinimum) > 0)
        CopyPlane(kMinimum, other, kMinimum);
    if (ComparePlanes(kMaximum, other, kMaximum) < 0)
        CopyPlane(kMaximum, other, kMaximum);
}

bool EncSignalValueFoldedBus::EqualsFolded(const EncSignalValueFolded &other) const
{
    return PlanesEqualUpTo(other, kPlaneCount);
}
