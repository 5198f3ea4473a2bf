/*
 * Clears a write's fields and packs them into one command word.
 */
#include "devices/transceivers/pll/DrpWrite.h"

void DrpWrite::Reset()
{
    m_value = 0;
    m_mask = 0;
    m_address = 0;
    m_lane = 0;
    m_select3 = 0;
    m_flag = false;
    m_select2 = 0;
}

quint64 DrpWrite::Encode() const
{
    // Each field is widened before its shift, since shifting a 32-bit int that far is undefined.
    return quint64(m_mask) | (quint64(m_value) << 16) | (quint64(m_address & 0xFFF) << 32)
           | (quint64(m_lane & 0xF) << 44) | (quint64(m_select3 & 0x7) << 48)
           | (quint64(m_flag ? 1 : 0) << 51) | (quint64(m_select2 & 0x3) << 52);
}
