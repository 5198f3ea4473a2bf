/*
 * Holds one clock-recovery row and tests it against a request.
 */
#include "devices/transceivers/cdr/RxCdrProbeItem.h"

RxCdrProbeItem::RxCdrProbeItem(int rxOutDiv, const QString &mode, quint64 minRate,
                               quint64 maxRate, int ppm, const QString &value)
    : m_rxOutDiv(rxOutDiv)
    , m_mode(mode)
    , m_minRate(minRate)
    , m_maxRate(maxRate)
    , m_ppm(ppm)
    , m_value(value)
{
}

// The pointers must not be null. As the low bound is exclusive, a rate on the edge of two
// adjoining bands belongs to the lower one.
bool RxCdrProbeItem::Matches(const int *rxOutDiv, const QString *mode, const quint64 *rate,
                             const int *ppm) const
{
    return *rxOutDiv == m_rxOutDiv && m_mode.contains(*mode, Qt::CaseSensitive)
           && m_minRate < *rate && *rate <= m_maxRate && *ppm == m_ppm;
}
