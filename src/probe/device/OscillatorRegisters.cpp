/*
 * Converts between the six packed register bytes and the divider fields. N1 is stored as N1 - 1 in
 * seven bits that straddle bytes 0 and 1, and the multiplier fills the remaining 38 bits, high
 * byte first.
 */
#include "probe/device/OscillatorRegisters.h"

OscillatorRegisters OscillatorRegisters::Decode(const quint8 bytes[6])
{
    static const quint8 hsDivOfCode[8] = {4, 5, 6, 7, 4, 9, 4, 11};
    OscillatorRegisters r;
    // Bytes E0 C3 20 00 00 00 give code 7, so HS_DIV 11; N1 = 3 + 1 = 4; and RFreq 0x320000000, a
    // multiplier of 50.
    r.HsDiv = hsDivOfCode[bytes[0] >> 5];
    r.N1 = quint8((((bytes[0] & 0x1F) << 2) | (bytes[1] >> 6)) + 1);
    r.RFreq = (quint64(bytes[1] & 0x3F) << 32) | (quint64(bytes[2]) << 24) | (quint64(bytes[3]) << 16)
              | (quint64(bytes[4]) << 8) | bytes[5];
    return r;
}

quint8 OscillatorRegisters::HsDivCode(quint8 hsDiv)
{
    switch (hsDiv) {
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    case 9: return 5;
    case 11: return 7;
    default: return 0;
    }
}

void OscillatorRegisters::Encode(quint8 bytes[6]) const
{
    // N1 must be 1 to 128 to fit the seven bits.
    const quint8 n1m1 = quint8(N1 - 1);
    bytes[0] = quint8((HsDivCode(HsDiv) << 5) | ((n1m1 >> 2) & 0x1F));
    bytes[1] = quint8(((n1m1 << 6) & 0xFF) | ((RFreq >> 32) & 0x3F));
    bytes[2] = quint8(RFreq >> 24);
    bytes[3] = quint8(RFreq >> 16);
    bytes[4] = quint8(RFreq >> 8);
    bytes[5] = quint8(RFreq);
}
