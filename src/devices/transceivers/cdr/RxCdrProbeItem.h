#pragma once

#include <QString>

// One row of a receiver clock-recovery table: the RXCDR_CFG value for an output divider, an
// equalisation mode, a line-rate band (low bound exclusive, high bound inclusive) and a frequency
// tolerance.
class RxCdrProbeItem
{
public:
    RxCdrProbeItem(int rxOutDiv, const QString &mode, quint64 minRate, quint64 maxRate, int ppm,
                   const QString &value);
    virtual ~RxCdrProbeItem() = default;
    RxCdrProbeItem(const RxCdrProbeItem &) = default;
    RxCdrProbeItem &operator=(const RxCdrProbeItem &) = default;

    // The divider and tolerance equal, the mode text occurs in the row's modes (case-sensitive) and
    // MinRate < rate <= MaxRate.
    virtual bool Matches(const int *rxOutDiv, const QString *mode, const quint64 *rate,
                         const int *ppm) const;

    int RxOutDiv() const { return m_rxOutDiv; }
    QString Mode() const { return m_mode; }
    quint64 MinRate() const { return m_minRate; }
    quint64 MaxRate() const { return m_maxRate; }
    int Ppm() const { return m_ppm; }
    QString Value() const { return m_value; }

private:
    int m_rxOutDiv;
    QString m_mode;
    quint64 m_minRate;
    quint64 m_maxRate;
    int m_ppm;
    QString m_value;
};
