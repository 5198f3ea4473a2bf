/*
 * Locates each part of a folded bus value by its offset: a 12-bit bus has 2-byte planes, so the
 * last value starts at byte 2, the minimum at 4 and the maximum at 6.
 */
#include "sigdb/read/SignalValueFoldedBus.h"

#include "sigdb/read/SignalDefinition.h"

#include <cstring>

const uchar *SignalValueFoldedBus::GetData(quint32 selector)
{
    if (!m_data || !m_definition)
        return nullptr;
    const size_t plane = size_t(m_definition->GetWidthInBytes());
    switch (selector) {
    case 1:
        return m_data;
    case 0:
    case 2:
        return m_data + plane;
    case 4:
        return m_data + 2 * plane;
    case 5:
        return m_data + 3 * plane;
    case 3: {
        // The flag is derived, not stored. Minimum and maximum are compared too, because a bus
        // going 3, 5, 3 has equal first and last values but a maximum of 5.
        const uchar *first = m_data;
        const bool same = std::memcmp(first, m_data + plane, plane) == 0
                          && std::memcmp(first, m_data + 2 * plane, plane) == 0
                          && std::memcmp(first, m_data + 3 * plane, plane) == 0;
        m_changed = same ? 0 : 1;
        return &m_changed;
    }
    default:
        return nullptr;
    }
}

QString SignalValueFoldedBus::GetText(quint32 selector, quint32 radix)
{
    if (selector == 3 && m_definition && m_definition->GetWidthInBits() > 8)
        return QString();
    return SignalValue::GetText(selector, radix);
}
