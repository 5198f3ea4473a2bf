/*
 * Masked register storage with optional hooks per address, in which a write is stored before its
 * hook runs and a read hook's result is not stored.
 */
#include "sim/probe/SimRegisterBank.h"

SimRegisterBank::SimRegisterBank()
{
    Reset();
}

void SimRegisterBank::Write(quint8 address, quint16 value, quint16 mask)
{
    const quint16 old = m_values[address];
    // With 0x1234 stored, value 0xFF00 under mask 0x0F00 gives 0x1F34.
    const quint16 now = quint16((old & ~mask) | (value & mask));
    m_values[address] = now;
    if (m_writeHooks[address])
        m_writeHooks[address](address, old, now);
}

quint16 SimRegisterBank::Read(quint8 address) const
{
    const quint16 stored = m_values[address];
    return m_readHooks[address] ? m_readHooks[address](address, stored) : stored;
}

void SimRegisterBank::SetWriteHook(quint8 address, WriteHook hook)
{
    m_writeHooks[address] = std::move(hook);
}

void SimRegisterBank::SetReadHook(quint8 address, ReadHook hook)
{
    m_readHooks[address] = std::move(hook);
}

void SimRegisterBank::Reset()
{
    m_values.fill(0);
}
