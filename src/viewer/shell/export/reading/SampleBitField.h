#pragma once

#include <QtGlobal>

// Where one signal's bits lie in a packed capture row, with the masks and shifts that copy them
// out byte by byte.
struct SampleBitField
{
    SampleBitField(int bitOffset, int width);

    // Copies the signal's bits of the row into out (byte count bytes, upper bits zero); reads only
    // the row bytes that hold bits of the signal.
    void Extract(const uchar *row, uchar *out) const;

    int byteOffset = 0;
    int width = 1;
    int byteCount = 1;
    int shift = 0;
    int upShift = 8;
    int lastByte = 0;
    uchar topMask = 0xFF;
    int lastRowByte = 0; // the last row byte holding a bit of the signal
};
