/*
 * Keeps clock-recovery rows in the order they were added and searches them from the front, so
 * where rows overlap the earlier one decides.
 */
#include "devices/transceivers/cdr/RxCdrProbe.h"

#include "devices/FrequencyValues.h"

void RxCdrProbe::Add(const RxCdrProbeItem &item)
{
    m_items.append(item);
}

const RxCdrProbeItem *RxCdrProbe::Find(int rxOutDiv, quint64 rate, const QString &mode,
                                       int ppm) const
{
    for (const RxCdrProbeItem &item : m_items) {
        if (item.Matches(&rxOutDiv, &mode, &rate, &ppm))
            return &item;
    }
    return nullptr;
}

// The band texts are parsed exactly, without floating point: "6.6" becomes 6600000000, in the same
// bit/s unit that Find compares.
void RxCdrProbe::AddRow(int rxOutDiv, const char *mode, const char *minGbps, const char *maxGbps,
                        int ppm, const char *value)
{
    Add(RxCdrProbeItem(rxOutDiv, QString::fromLatin1(mode), ParseGigaValue(QLatin1String(minGbps)),
                       ParseGigaValue(QLatin1String(maxGbps)), ppm, QString::fromLatin1(value)));
}
