#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

// The probe's 256 memory-mapped 16-bit registers. Each one reads back what was last written
// (a masked write changes only the mask's bits) unless a behaviour is attached to it: a write
// hook sees every write with the old and the new value, a read hook supplies the value read.
// Not thread-safe: the probe calls it under its own lock.
class SimRegisterBank
{
public:
    using WriteHook = std::function<void(quint8 address, quint16 oldValue, quint16 newValue)>;
    using ReadHook = std::function<quint16(quint8 address, quint16 stored)>;

    SimRegisterBank();

    void Write(quint8 address, quint16 value, quint16 mask = 0xFFFF);
    quint16 Read(quint8 address) const;

    // The stored value, bypassing hooks (set-up and checks).
    quint16 Stored(quint8 address) const { return m_values[address]; }
    void SetStored(quint8 address, quint16 value) { m_values[address] = value; }

    void SetWriteHook(quint8 address, WriteHook hook);
    void SetReadHook(quint8 address, ReadHook hook);

    // Power-on state: every register 0; hooks stay.
    void Reset();

private:
    std::array<quint16, 256> m_values;
    std::array<WriteHook, 256> m_writeHooks;
    std::array<ReadHook, 256> m_readHooks;
};
