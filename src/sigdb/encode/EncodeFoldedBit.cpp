/*
 * Packs the three planes of a folded bit into one byte: first 1, last 0, changed gives 1 + 4 = 5.
 */
#include "sigdb/encode/EncodeFoldedBit.h"

#include "sigdb/encode/EncSignalValueBase.h"

int EncodeFoldedBit::Encode(const EncSignalValueBase &view, quint8 *out) const
{
    const quint8 first = view.Plane(0)[0] & 1;
    const quint8 last = view.Plane(1)[0] & 1;
    const quint8 change = view.Plane(2)[0] ? 1 : 0;
    out[0] = quint8(first | (last << 1) | (change << 2));
    return 1;
}
