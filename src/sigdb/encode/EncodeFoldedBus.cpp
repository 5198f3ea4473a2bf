/*
 * Copies the four adjacent planes in one piece: 2-byte planes give 8 bytes.
 */
#include "sigdb/encode/EncodeFoldedBus.h"

#include "sigdb/encode/EncSignalValueBase.h"

#include <cstring>

int EncodeFoldedBus::Encode(const EncSignalValueBase &view, quint8 *out) const
{
    const int size = 4 * view.PlaneSize();
    std::memcpy(out, view.Plane(0), size_t(size));
    return size;
}
