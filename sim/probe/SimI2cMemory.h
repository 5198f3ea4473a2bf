#pragma once

#include "sim/probe/SimI2cDevice.h"

#include <array>

// A plain I2C register device: the first byte written after a start addressed for writing sets
// the register pointer, every further byte is stored there; reads return the register at the
// pointer. The pointer advances after each byte and wraps at 256.
class SimI2cMemory : public SimI2cDevice
{
public:
    SimI2cMemory();

    void Start(bool read) override;
    bool WriteByte(quint8 byte) override;
    quint8 ReadByte() override;

    quint8 At(quint8 address) const { return m_bytes[address]; }
    void Set(quint8 address, quint8 value) { m_bytes[address] = value; }

private:
    std::array<quint8, 256> m_bytes;
    quint8 m_pointer = 0;
    bool m_expectPointer = false;
};
