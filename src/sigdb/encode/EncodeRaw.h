#pragma once

#include "sigdb/encode/EncodeSignalValue.h"

// Level 0: the raw plane as it is.
class EncodeRaw : public EncodeSignalValue
{
public:
    int Encode(const EncSignalValueBase &view, quint8 *out) const override;
    int EncodedSize(int planeSize) const override { return planeSize; }
};
