/*
 * Derives the downstream rate in Mb/s, by the link's division when SymLink is set and otherwise by
 * folding, and offers helpers for clock dividers and hex literals.
 */
#include "devices/transceivers/pll/PllAttributes.h"

#include "devices/transceivers/pll/PllSettings.h"
#include "project/CfgDBLinkSettings.h"

PllAttributes::PllAttributes(CfgDBLinkSettings *linkSettings)
    : m_linkSettings(linkSettings)
{
}

PllAttributes::~PllAttributes() = default;

bool PllAttributes::Compute(const PllSettings &s)
{
    const bool symLink = m_linkSettings && m_linkSettings->Downstream()->SymLink();
    const double rate = symLink ? DividedRate(s.LineRate) : ScaledRate(s.LineRate);
    DownstreamRateMbps = rate / 1000 / 1000;
    return true;
}

double PllAttributes::ScaledRate(quint64 rate) const
{
    constexpr quint64 Upper = Q_UINT64_C(3200000000);
    constexpr quint64 Lower = Q_UINT64_C(1600000000);
    quint64 x = rate;
    while (x > Upper)
        x >>= 1;
    // 10 Gb/s is halved to 2.5 Gb/s above, skips this loop and returns 1.25 Gb/s. The x >= 1 test
    // keeps a rate of 0 from looping forever.
    while (x >= 1 && x <= Lower)
        x <<= 1;
    return double(x / 2);
}

double PllAttributes::DividedRate(quint64 rate) const
{
    const int division = m_linkSettings ? m_linkSettings->Downstream()->LinkRateDivision() : 0;
    if (division < 1)
        return 0.0;
    return double(rate / quint64(division));
}

RxCdrProbe *PllAttributes::CdrTable()
{
    return nullptr;
}

int PllAttributes::Clk25Div(quint64 refClk) const
{
    const quint64 mhz64 = refClk / 1000000;
    // Capped before narrowing, since a larger value would not fit a qint32.
    const qint32 mhz = mhz64 > quint64(INT32_MAX) ? INT32_MAX : qint32(mhz64);
    if (mhz <= 0)
        return 0;
    return int((qint64(mhz) + 24) / 25);
}

QList<quint64> PllAttributes::HexWords(QString literal)
{
    const int tick = literal.indexOf(QLatin1String("'h"));
    if (tick >= 0)
        literal.remove(0, tick + 2);
    literal.remove(QLatin1Char('_'));
    // Padding on the left keeps the value and makes the top group whole:
    // 72'h03_0000_23FF_4010_0020 has 18 digits, becomes 20 and gives 0x0020, 0x4010, 0x23FF,
    // 0x0000, 0x0003.
    while (literal.size() % 4 != 0)
        literal.prepend(QLatin1Char('0'));
    QList<quint64> words;
    for (int end = literal.size(); end > 0; end -= 4)
        words.append(literal.mid(end - 4, 4).toULongLong(nullptr, 16));
    return words;
}
