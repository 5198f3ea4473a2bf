#pragma once

#include <QtGlobal>

class MMRAccess;

// Reads the frequency of one probe clock through probe registers 0xD4/0xD5.
class ProbeClockMeter
{
public:
    static constexpr quint8 OscillatorSelector = 2;

    explicit ProbeClockMeter(MMRAccess *access) : m_access(access) {}

    quint32 Measure(quint8 selector);
    // kHz.
    quint32 Frequency() const { return m_frequency; }
    bool Flag() const { return m_flag; }

private:
    MMRAccess *m_access;
    quint32 m_frequency = 0;
    bool m_flag = false;
};
