#pragma once

#include "devices/transceivers/cdr/RxCdrProbeItem.h"

#include <QList>

// A receiver clock-recovery table; the first matching row wins.
class RxCdrProbe
{
public:
    RxCdrProbe() = default;
    virtual ~RxCdrProbe() = default;
    RxCdrProbe(const RxCdrProbe &) = delete;
    RxCdrProbe &operator=(const RxCdrProbe &) = delete;

    virtual void Add(const RxCdrProbeItem &item);
    // The first row that matches, or null. Rows are never removed, so the pointer stays valid while
    // the table lives.
    virtual const RxCdrProbeItem *Find(int rxOutDiv, quint64 rate, const QString &mode,
                                       int ppm) const;

    int Count() const { return m_items.size(); }

protected:
    // Adds a row whose rate band is given in Gb/s.
    void AddRow(int rxOutDiv, const char *mode, const char *minGbps, const char *maxGbps, int ppm,
                const char *value);

private:
    QList<RxCdrProbeItem> m_items;
};
