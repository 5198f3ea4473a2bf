#pragma once

#include <QtGlobal>

// The divider settings of the reference-clock oscillator, decoded from (or encoded into) its
// registers 7 to 12.
struct OscillatorRegisters
{
    quint8 HsDiv = 0;
    quint8 N1 = 0;
    // 38-bit multiplier with 28 fraction bits.
    quint64 RFreq = 0;

    static OscillatorRegisters Decode(const quint8 bytes[6]);
    void Encode(quint8 bytes[6]) const;
    // The register code of an HS_DIV value (0 for a value without one).
    static quint8 HsDivCode(quint8 hsDiv);
};
