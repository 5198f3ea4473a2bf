#pragma once

#include <QtGlobal>

class QDomElement;

// The probe hardware a project is used with: its memory size, fixed at 8192 MiB.
class CfgDBSystemDevice
{
public:
    static constexpr quint64 DefaultMemorySize = 8192;

    void Reset() { m_memorySize = DefaultMemorySize; }
    // Probe memory in MiB.
    quint64 MemorySize() const { return m_memorySize; }

    bool operator==(const CfgDBSystemDevice &o) const { return m_memorySize == o.m_memorySize; }
    bool operator!=(const CfgDBSystemDevice &o) const { return !(*this == o); }

    // A "Device" element carries nothing this record takes.
    void ReadXml(const QDomElement &) {}

private:
    quint64 m_memorySize = DefaultMemorySize;
};
