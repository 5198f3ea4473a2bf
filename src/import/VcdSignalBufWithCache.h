#pragma once

#include "import/VcdSignalBuf.h"

// The buffer of a bus regrouped from bit declarations. Its bits are reported one by one; the
// cache assembles the bus value, keeping each bit's last reported value, and the value is stored
// once per time step in which any bit was reported.
class VcdSignalBufWithCache : public VcdSignalBuf
{
public:
    VcdSignalBufWithCache(quint32 signalId, qint32 width);

    // Sets or clears one bit (0 <= bit < width) reported at the given time.
    void SetBit(qint32 bit, bool one, quint64 time)
    {
        quint8& byte = m_cache[size_t(bit >> 3)];
        const quint8 mask = quint8(1u << (bit & 7));
        byte = one ? quint8(byte | mask) : quint8(byte & ~mask);
        m_pendingTime = time;
        m_idle = false;
    }
    bool IsIdle() const { return m_idle; }
    quint64 PendingTime() const { return m_pendingTime; }
    const quint8* Cache() const { return m_cache.data(); }
    void SetIdle() { m_idle = true; }

private:
    std::vector<quint8> m_cache;
    quint64 m_pendingTime = 0;
    bool m_idle = true;
};
