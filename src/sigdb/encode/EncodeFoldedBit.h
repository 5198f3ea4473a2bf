#pragma once

#include "sigdb/encode/EncodeSignalValue.h"

// Folded bit: one byte, bit 0 the first value, bit 1 the last value, bit 2 the change flag.
class EncodeFoldedBit : public EncodeSignalValue
{
public:
    int Encode(const EncSignalValueBase &view, quint8 *out) const override;
    int EncodedSize(int) const override { return 1; }
};
