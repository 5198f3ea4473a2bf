/*
 * Stores a value's bytes, as one run for raw values and as four planes for folded ones.
 * EnsureBuffer has to make room for Size() bytes per plane before the setters and copies write,
 * since they do not grow the buffer themselves. The setters and copies end by marking the value
 * used, which makes it visible in its list.
 */
#include "import/legacy/CWdfSignalValDec.h"

#include <algorithm>
#include <cstring>

void CWdfSignalValDecRaw::EnsureBuffer()
{
    const quint32 n = Size();
    // The buffer only grows, so a recycled value keeps its room, and its old bytes, when a smaller
    // size follows.
    if (quint32(m_allocated) < n) {
        m_buffer.assign(n, 0);
        m_allocated = qint32(n);
    }
}

void CWdfSignalValDecRaw::SetBytes(const quint8* bytes)
{
    if (Size() != 0)
        std::memcpy(m_buffer.data(), bytes, Size());
    SetUsed();
}

void CWdfSignalValDecRaw::CopyFrom(const CWdfSignalValDecBase& other)
{
    const quint32 n = std::min(Size(), other.Size());
    if (n != 0 && other.Data())
        std::memcpy(m_buffer.data(), other.Data(), n);
    SetUsed();
}

bool CWdfSignalValDecRaw::Equals(const CWdfSignalValDecBase& a, const CWdfSignalValDecBase& b) const
{
    return a.Size() == b.Size() && a.Data() && b.Data() &&
           std::memcmp(a.Data(), b.Data(), a.Size()) == 0;
}

void CWdfSignalValDecFolded::EnsureBuffer()
{
    const quint32 n = Size();
    if (quint32(m_allocated) < n) {
        // m_allocated counts the bytes of one plane, while the buffer holds four.
        m_buffer.assign(size_t(n) * 4, 0);
        m_allocated = qint32(n);
    }
}

void CWdfSignalValDecFolded::SetPlanes(const quint8* const planes[4])
{
    for (int k = 0; k < 4; ++k)
        if (Size() != 0)
            std::memcpy(PlaneMut(k), planes[k], Size());
    SetUsed();
}

void CWdfSignalValDecFolded::SpreadPlane0()
{
    for (int k = 1; k < 4; ++k)
        if (Size() != 0)
            std::memcpy(PlaneMut(k), Plane(0), Size());
    SetUsed();
}

void CWdfSignalValDecFolded::CopyFrom(const CWdfSignalValDecBase& other)
{
    const auto* folded = dynamic_cast<const CWdfSignalValDecFolded*>(&other);
    // A source that is raw or too short copies nothing, yet the value is still marked used.
    if (folded && folded->Size() >= Size()) {
        for (int k = 0; k < 4; ++k)
            if (Size() != 0)
                std::memcpy(PlaneMut(k), folded->Plane(k), Size());
    }
    SetUsed();
}

void CWdfSignalValDecFolded::Merge(const CWdfSignalValDecBase& other)
{
    // Plane 0 keeps the minimum and plane 2 the maximum, byte by byte.
    const auto* folded = dynamic_cast<const CWdfSignalValDecFolded*>(&other);
    if (!folded || folded->Size() < Size())
        return;
    for (quint32 i = 0; i < Size(); ++i) {
        // With bytes 0x10, 0x05 here and 0x02, 0x09 in the other, plane 0 becomes 0x02, 0x05.
        // Planes 1 and 3 stay as they are.
        PlaneMut(0)[i] = std::min(PlaneMut(0)[i], folded->Plane(0)[i]);
        PlaneMut(2)[i] = std::max(PlaneMut(2)[i], folded->Plane(2)[i]);
    }
    SetUsed();
}

bool CWdfSignalValDecFolded::Equals(const CWdfSignalValDecBase& a, const CWdfSignalValDecBase& b) const
{
    const auto* fa = dynamic_cast<const CWdfSignalValDecFolded*>(&a);
    const auto* fb = dynamic_cast<const CWdfSignalValDecFolded*>(&b);
    // One comparison covers all four planes, so they have to lie back to back from plane 0.
    return fa && fb && fa->Size() == fb->Size() &&
           std::memcmp(fa->Plane(0), fb->Plane(0), size_t(fa->Size()) * 4) == 0;
}
