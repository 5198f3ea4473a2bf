#pragma once

#include <QtGlobal>

// One register access of a batch (MMRAccess::Execute).
class MMRAccessEntry
{
public:
    MMRAccessEntry() = default;
    MMRAccessEntry(bool isWrite, quint8 address, quint16 value = 0, quint16 mask = 0xFFFF)
        : IsWrite(isWrite), Address(address), Value(value), Mask(mask)
    {
    }

    bool IsWrite = false;
    quint8 Address = 0;
    quint16 Value = 0;
    // Bits of the register to change; 0xFFFF writes all 16.
    quint16 Mask = 0xFFFF;
};
