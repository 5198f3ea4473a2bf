#pragma once

#include <QtGlobal>

// Maps a value (little-endian bytes, already in unsigned order) onto the pixel offset above an
// analog row's baseline: the range minimum (and anything below it) at 0, the maximum (and anything
// above it) at the full height. An empty range (maximum equal to minimum) puts every value on the
// baseline. Widths up to 64 bits compute in 64 bits, wider ones with arbitrary precision, reading
// the range limits as 64-bit numbers in both cases.
class AnalogScale
{
public:
    AnalogScale();
    ~AnalogScale();
    AnalogScale(const AnalogScale &) = delete;
    AnalogScale &operator=(const AnalogScale &) = delete;

    void Update(quint32 widthInBits, int height, quint64 minimum, quint64 maximum);
    int Scale(const uchar *bytes) const;

    quint32 WidthInBits() const { return m_widthInBits; }

private:
    quint32 m_widthInBits = 0;
    quint32 m_widthInBytes = 0;
    int m_height = 0;
    quint64 m_minimum = 0;
    quint64 m_maximum = 0;
};
