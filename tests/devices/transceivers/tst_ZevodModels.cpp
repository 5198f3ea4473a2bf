// The Zevod fPLLs and receiver clock-recovery models.

#include "devices/transceivers/pll/DeviceAC.h"
#include "devices/transceivers/zevod/Cdr_Arria10.h"
#include "devices/transceivers/zevod/Cdr_Cyclone10.h"
#include "devices/transceivers/zevod/Cdr_Stratix10.h"
#include "devices/transceivers/zevod/fPll_Arria10.h"
#include "devices/transceivers/zevod/fPll_Cyclone10.h"
#include "devices/transceivers/zevod/fPll_Stratix10.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <memory>

namespace {

// 10.3125 Gb/s in bit/s. The fPLL doubles its output clock, so this needs M / (N x L) = 33 from
// 156.25 MHz.
constexpr quint64 Rate10G = Q_UINT64_C(10312500000);

// Sets the family on the link before it makes the object, because the limits follow the family of
// the link and not the class; limitObjectFollowsTheLinkFamily shows this. A name other than the
// first two gives the Arria 10 class.
std::unique_ptr<PllAlt> MakeFpll(const QString &family, CfgDBLinkSettings *link)
{
    link->Fpga()->SetFamily(family);
    if (family == QLatin1String("Cyclone 10"))
        return std::make_unique<fPll_Cyclone10>(link);
    if (family == QLatin1String("Stratix 10"))
        return std::make_unique<fPll_Stratix10>(link);
    return std::make_unique<fPll_Arria10>(link);
}

// Leaves the family of the link alone, unlike MakeFpll, so the caller has to set it first.
std::unique_ptr<Cdr> MakeCdr(const QString &family, CfgDBLinkSettings *link)
{
    if (family == QLatin1String("Cyclone 10"))
        return std::make_unique<Cdr_Cyclone10>(link);
    if (family == QLatin1String("Stratix 10"))
        return std::make_unique<Cdr_Stratix10>(link);
    return std::make_unique<Cdr_Arria10>(link);
}

} // namespace

// The fPLL tests go from the counter ranges to the rates and clocks these allow and then to the
// choice of one counter set. The last test covers the receiver side. Throughout, the VCO is 2 x
// clock x M / N and the line rate is the VCO divided by L.
class tst_ZevodModels : public QObject
{
    Q_OBJECT
private slots:
    void counters();
    void arria10LineRatesAt100MHz();
    void familyLimits_data();
    void familyLimits();
    void solveCounters();
    void limitObjectFollowsTheLinkFamily();
    void cdrLineRates_data();
    void cdrLineRates();
};

// The three families share their counter ranges: N 1 to 32, M 8 to 127 (120 values) and L 1, 2, 4
// or 8. They differ in their limits only, which familyLimits checks.
void tst_ZevodModels::counters()
{
    CfgDBLinkSettings link;
    for (const char *family : {"Cyclone 10", "Arria 10", "Stratix 10"}) {
        auto pll = MakeFpll(QLatin1String(family), &link);
        QCOMPARE(pll->Name(), QStringLiteral("fPLL"));
        QCOMPARE(pll->NCounters().size(), 32);
        QCOMPARE(pll->NCounters().first(), 1);
        QCOMPARE(pll->NCounters().last(), 32);
        QCOMPARE(pll->MCounters().size(), 120);
        QCOMPARE(pll->MCounters().first(), 8);
        QCOMPARE(pll->MCounters().last(), 127);
        QCOMPARE(pll->LCounters(), (QList<int>{1, 2, 4, 8}));
    }
}

void tst_ZevodModels::arria10LineRatesAt100MHz()
{
    CfgDBLinkSettings link;
    auto pll = MakeFpll(QStringLiteral("Arria 10"), &link);
    pll->SetRefClk(100000000);
    const QList<quint64> rates = pll->LineRates();
    QCOMPARE(rates.size(), 318);
    QCOMPARE(rates.first(), Q_UINT64_C(12500000000));
    QCOMPARE(rates.last(), Q_UINT64_C(1000000000));
    // The exact rate is 1008333333.3. The expected value comes from halves: 100 MHz x 121 / 3 / 8
    // is cut to 504166666 and then doubled. Rounding at another point would give another last
    // digit.
    QVERIFY(rates.contains(Q_UINT64_C(1008333332))); // N 3, M 121, L 8, truncated
    for (int i = 1; i < rates.size(); ++i)
        QVERIFY(rates.at(i - 1) > rates.at(i));
    // A clock of zero must give an empty list.
    pll->SetRefClk(0);
    QVERIFY(pll->LineRates().isEmpty());
}

void tst_ZevodModels::familyLimits_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<quint64>("firstClock"); // of 10.3125 Gb/s
    QTest::addColumn<quint64>("minClock");
    // The lowest clock comes from the largest M with N 1 and L 1: 10312500000 / 2 / 127 is
    // 40600393.7, cut to 40600393.
    QTest::newRow("Cyclone 10") << "Cyclone 10" << Q_UINT64_C(40600393) << Q_UINT64_C(30000000);
    QTest::newRow("Arria 10") << "Arria 10" << Q_UINT64_C(40600393) << Q_UINT64_C(30000000);
    QTest::newRow("Stratix 10") << "Stratix 10" << Q_UINT64_C(40600393) << Q_UINT64_C(29000000);
}

void tst_ZevodModels::familyLimits()
{
    QFETCH(QString, family);
    QFETCH(quint64, firstClock);
    QFETCH(quint64, minClock);
    CfgDBLinkSettings link;
    auto pll = MakeFpll(family, &link);
    QVERIFY(pll->IsLineRateSupported(Rate10G));
    const QList<quint64> clocks = pll->RefClocksForLineRate(Rate10G);
    QCOMPARE(clocks.first(), firstClock);
    // 644.53125 MHz x 8 x 2 is exactly 10.3125 Gb/s. The smallest M needs the highest clock for N
    // 1, yet the list is sorted upwards, so this first hit does not stand first.
    QVERIFY(clocks.contains(644531250)); // the first hit: N 1, M 8, L 1
    for (int i = 1; i < clocks.size(); ++i)
        QVERIFY(clocks.at(i - 1) < clocks.at(i));
    QVERIFY(clocks.last() <= Q_UINT64_C(800000000));
    QCOMPARE(pll->DeviceAc()->MinRefClock(), minClock);
    QCOMPARE(pll->DeviceAc()->MaxRefClock(), Q_UINT64_C(800000000));
    // The line rate never exceeds the VCO: nothing above 12.5 Gb/s, not even on the Stratix 10
    // whose line-rate range reaches 17.4.
    QVERIFY(!pll->IsLineRateSupported(Q_UINT64_C(12500000002)));
    QVERIFY(pll->RefClocksForLineRate(Q_UINT64_C(14000000000)).isEmpty());
    QVERIFY(!pll->IsLineRateSupported(Q_UINT64_C(999999998)));
    QVERIFY(!pll->IsLineRateSupported(0));
}

void tst_ZevodModels::solveCounters()
{
    CfgDBLinkSettings link;
    auto pll = MakeFpll(QStringLiteral("Arria 10"), &link);
    // VCO 10.3125 GHz at L 1 both for N 1, M 33 and for N 2, M 66: the last in loop order wins.
    FPllCounters c = pll->SolveCounters(156250000, Rate10G);
    QCOMPARE(c.N, 2);
    QCOMPARE(c.M, 66);
    QCOMPARE(c.L, 1);
    // The highest VCO wins: 2.5 Gb/s from 125 MHz at L 4 (VCO 10 GHz), not L 1 (2.5 GHz).
    c = pll->SolveCounters(125000000, 2500000000);
    QCOMPARE(c.L, 4);
    // Checks the VCO and not M and N, because 40/1, 80/2 and 120/3 all give 10 GHz. L 8 would need
    // 20 GHz, above the 12.5 GHz limit.
    QCOMPARE(quint64(2) * quint64(c.M) * 125000000 / quint64(c.N), Q_UINT64_C(10000000000));
    // No match: all zero.
    c = pll->SolveCounters(156250001, Rate10G);
    QCOMPARE(c.N, 0);
    QCOMPARE(c.M, 0);
    QCOMPARE(c.L, 0);
    c = pll->SolveCounters(900000000, Rate10G); // above the limits
    QCOMPARE(c.N + c.M + c.L, 0);
}

// A family the fPLL does not know leaves it without a limit object. The queries must cope with
// that null pointer and answer with false or an empty list.
void tst_ZevodModels::limitObjectFollowsTheLinkFamily()
{
    CfgDBLinkSettings link;
    link.Fpga()->SetFamily(QStringLiteral("Kintex-7"));
    fPll_Arria10 pll(&link);
    QVERIFY(pll.DeviceAc() == nullptr);
    QVERIFY(!pll.IsLineRateSupported(Rate10G));
    QVERIFY(pll.RefClocksForLineRate(Rate10G).isEmpty());
    link.Fpga()->SetFamily(QStringLiteral("Stratix 10"));
    // An Arria 10 object on a Stratix 10 link takes the Stratix 10 minimum of 29 MHz, not the 30
    // MHz of its own family.
    fPll_Arria10 chosenByLink(&link);
    QCOMPARE(chosenByLink.DeviceAc()->MinRefClock(), Q_UINT64_C(29000000));
}

void tst_ZevodModels::cdrLineRates_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("vccGxb");
    QTest::addColumn<quint64>("refClk");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint64>("highest");
    QTest::newRow("Arria 10 950 mV") << "Arria 10" << 950 << Q_UINT64_C(100000000) << 178 << Q_UINT64_C(11300000000);
    QTest::newRow("Arria 10 1030 mV") << "Arria 10" << 1030 << Q_UINT64_C(100000000) << 190 << Q_UINT64_C(12500000000);
    QTest::newRow("Cyclone 10 950 mV") << "Cyclone 10" << 950 << Q_UINT64_C(100000000) << 178 << Q_UINT64_C(11300000000);
    QTest::newRow("Stratix 10 950 mV") << "Stratix 10" << 950 << Q_UINT64_C(100000000) << 190 << Q_UINT64_C(12500000000);
    QTest::newRow("no reference clock") << "Arria 10" << 1120 << Q_UINT64_C(0) << 0 << Q_UINT64_C(0);
}

void tst_ZevodModels::cdrLineRates()
{
    QFETCH(QString, family);
    QFETCH(int, vccGxb);
    QFETCH(quint64, refClk);
    QFETCH(int, count);
    QFETCH(quint64, highest);
    CfgDBLinkSettings link;
    // Must come before MakeCdr, which does not set the family itself.
    link.Fpga()->SetFamily(family);
    auto cdr = MakeCdr(family, &link);
    // Clock and voltage both shape the list, so they are set before LineRates is called.
    cdr->SetRefClock(refClk);
    cdr->SetVccGxb(vccGxb);
    const QList<quint64> rates = cdr->LineRates();
    QCOMPARE(rates.size(), count);
    // An empty list has no first or last element, so the test ends here for the row without a
    // clock.
    if (count == 0)
        return;
    // The lowest rate is 1.6 Gb/s in each row that has rates. The order is rising here, while the
    // fPLL lists its rates from high to low.
    QCOMPARE(rates.first(), Q_UINT64_C(1600000000));
    QCOMPARE(rates.last(), highest);
    for (int i = 1; i < rates.size(); ++i)
        QVERIFY(rates.at(i - 1) < rates.at(i));
}

QTEST_GUILESS_MAIN(tst_ZevodModels)
#include "tst_ZevodModels.moc"
