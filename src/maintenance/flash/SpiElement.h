#pragma once

#include <QtGlobal>

// One byte of an SPI exchange through the probe's SPI master.
class SpiElement
{
public:
    static SpiElement Write(quint8 data, bool last = false) { return SpiElement(data, true, false, last); }
    static SpiElement Read(bool last = false) { return SpiElement(0, false, true, last); }

    SpiElement() = default;
    SpiElement(quint8 data, bool write, bool read, bool last) : Data(data), IsWrite(write), IsRead(read), Last(last) {}

    // Bit 14 flag, bit 13 flag, bit 12 last, bit 11 read, bit 10 write, bits 7-0 data.
    quint16 Encode() const
    {
        return quint16((Bit14 ? 0x4000 : 0) | (Bit13 ? 0x2000 : 0) | (Last ? 0x1000 : 0) | (IsRead ? 0x0800 : 0)
                       | (IsWrite ? 0x0400 : 0) | Data);
    }

    quint8 Data = 0;
    bool IsWrite = false;
    bool IsRead = false;
    bool Last = false;
    bool Bit14 = false;
    bool Bit13 = false;
};
