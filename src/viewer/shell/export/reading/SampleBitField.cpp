/*
 * Precomputes where a bit field lies in a row, then shifts it down to bit 0 of the output.
 */
#include "viewer/shell/export/reading/SampleBitField.h"

// Offset 13 and width 10 give byteOffset 1, shift 5, upShift 3, byteCount 2, topMask 3 and
// lastRowByte 2.
SampleBitField::SampleBitField(int bitOffset, int w)
    : byteOffset(bitOffset / 8), width(w), byteCount((w + 7) / 8), shift(bitOffset % 8),
      upShift(8 - bitOffset % 8), lastByte((w + 7) / 8 - 1),
      topMask(w % 8 == 0 ? uchar(0xFF) : uchar((1u << (w % 8)) - 1)),
      lastRowByte((bitOffset + w - 1) / 8)
{
}

void SampleBitField::Extract(const uchar *row, uchar *out) const
{
    const uchar *src = row + byteOffset;
    const int rowBytes = lastRowByte - byteOffset + 1;
    for (int j = 0; j < byteCount; ++j) {
        uint v = uint(src[j]) >> shift;
        // The upper bits come from the next row byte, but only if the field reaches it; otherwise
        // the read could pass the row's end.
        if (shift != 0 && j + 1 < rowBytes)
            v |= uint(src[j + 1]) << upShift;
        out[j] = uchar(v);
    }
    out[lastByte] &= topMask;
}
