/*
 * Reads and changes one entry through the view's pointer. Time word setters mask their own bits,
 * and the plane helpers give subclasses equality, copying and ordering over m_planeSize bytes. The
 * base itself handles no values: its value copy does nothing and its Equals is false even for the
 * same entry.
 */
#include "sigdb/encode/EncSignalValueBase.h"

#include <QtEndian>

#include <cstring>

EncSignalValueBase *EncSignalValueBase::NewEmpty() const
{
    return new EncSignalValueBase(m_planeSize);
}

void EncSignalValueBase::AssignFrom(const EncSignalValueBase &other)
{
    CopyTimeWord(other);
}

void EncSignalValueBase::CopyValueFrom(const EncSignalValueBase &)
{
}

bool EncSignalValueBase::Equals(const EncSignalValueBase &) const
{
    return false;
}

void EncSignalValueBase::SetSample(quint64 sample)
{
    // Sample bits above 55 are dropped, so 2^56 + 3 is stored as 3 and cannot touch the present
    // flag.
    SetTimeWord((TimeWord() & ~kSampleMask) | (sample & kSampleMask));
}

void EncSignalValueBase::SetPresent(bool present)
{
    const quint64 word = TimeWord();
    SetTimeWord(present ? (word | kPresentFlag) : (word & ~kPresentFlag));
}

void EncSignalValueBase::CopyTimeWord(const EncSignalValueBase &other)
{
    const quint64 kept = TimeWord() & ~(kSampleMask | kPresentFlag);
    SetTimeWord(kept | (other.TimeWord() & (kSampleMask | kPresentFlag)));
}

bool EncSignalValueBase::PlanesEqual(int plane, const EncSignalValueBase &other, int otherPlane) const
{
    return std::memcmp(Plane(plane), other.Plane(otherPlane), size_t(m_planeSize)) == 0;
}

void EncSignalValueBase::CopyPlane(int plane, const EncSignalValueBase &other, int otherPlane)
{
    // The planes may overlap, as when both views point at one entry.
    std::memmove(Plane(plane), other.Plane(otherPlane), size_t(m_planeSize));
}

int EncSignalValueBase::ComparePlanes(int plane, const EncSignalValueBase &other, int otherPlane) const
{
    const quint8 *a = Plane(plane);
    const quint8 *b = other.Plane(otherPlane);
    // Bytes 00 01 (256) against FF 00 (255) are decided at index 1, giving 1.
    for (int i = m_planeSize - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}
