/*
 * Copies plane 0 of the entry unchanged, PlaneSize() bytes with no header.
 */
#include "sigdb/encode/EncodeRaw.h"

#include "sigdb/encode/EncSignalValueBase.h"

#include <cstring>

int EncodeRaw::Encode(const EncSignalValueBase &view, quint8 *out) const
{
    std::memcpy(out, view.Plane(0), size_t(view.PlaneSize()));
    return view.PlaneSize();
}
