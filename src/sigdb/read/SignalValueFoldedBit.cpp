/*
 * Unpacks the stored byte into separate 0-or-1 bytes, held in members so the returned pointer
 * outlives the call: 6 (binary 110) gives first 0, last 1, changed 1.
 */
#include "sigdb/read/SignalValueFoldedBit.h"

const uchar *SignalValueFoldedBit::GetData(quint32 selector)
{
    if (!m_data)
        return nullptr;
    const uchar stored = *m_data;
    switch (selector) {
    case 1:
        m_first = stored & 1u;
        return &m_first;
    case 0:
    case 2:
        m_last = (stored >> 1) & 1u;
        return &m_last;
    case 3:
        m_transition = (stored >> 2) & 1u;
        return &m_transition;
    default:
        return nullptr;
    }
}
