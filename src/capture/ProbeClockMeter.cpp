/*
 * Selects a probe clock and reads back its measurement. The first failing access ends the run with
 * its status, so the results count only after Measure returns 0.
 */
#include "capture/ProbeClockMeter.h"

#include "probe/access/MMRAccess.h"

quint32 ProbeClockMeter::Measure(quint8 selector)
{
    m_frequency = 0;
    m_flag = false;
    if (m_access == nullptr)
        return 0x80020401;
    // The selector goes into the top four bits: OscillatorSelector, 2, is written as 0x2000.
    quint32 status = m_access->Write(0xD5, quint16((selector & 0x0F) << 12), 0xF000);
    if (status != 0)
        return status;
    quint16 low = 0;
    status = m_access->Read(0xD4, &low);
    if (status != 0)
        return status;
    m_frequency = low;
    quint16 high = 0;
    status = m_access->Read(0xD5, &high);
    if (status != 0)
        return status;
    m_frequency = quint32(low) | (quint32(high & 0x0F) << 16);
    m_flag = (high & 0x04) != 0;
    return 0;
}
