#pragma once

#include "sigdb/encode/EncodeSignalValue.h"

// Folded bus: first, last, minimum and maximum planes in this order.
class EncodeFoldedBus : public EncodeSignalValue
{
public:
    int Encode(const EncSignalValueBase &view, quint8 *out) const override;
    int EncodedSize(int planeSize) const override { return 4 * planeSize; }
};
