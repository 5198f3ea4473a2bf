#pragma once

#include <QtGlobal>

class EncSignalValueBase;

// Writes the value part of one block entry in its stored form. Stateless.
class EncodeSignalValue
{
public:
    virtual ~EncodeSignalValue() = default;
    // Writes the value of the view's entry to `out`; returns the number of bytes written.
    virtual int Encode(const EncSignalValueBase &view, quint8 *out) const = 0;
    // The number of bytes Encode writes for values with planes of `planeSize` bytes.
    virtual int EncodedSize(int planeSize) const = 0;
};
