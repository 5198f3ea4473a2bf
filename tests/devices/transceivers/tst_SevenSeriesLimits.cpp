// The limits of the 7-series PLL classes: VCO and line-rate ranges per speed grade, package, core
// supply, quad PLL number and output divider, and the reference-clock limits. Typed from the
// families' tables, as decimal texts.

#include "devices/FrequencyValues.h"
#include "devices/transceivers/pll/DeviceAC.h"
#include "devices/transceivers/series7/CPll_Kintex7.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/CPll_Zynq7000_Kintex7.h"
#include "devices/transceivers/series7/QPll_Artix7.h"
#include "devices/transceivers/series7/QPll_Kintex7.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/QPll_Zynq7000_Artix7.h"
#include "devices/transceivers/series7/QPll_Zynq7000_Kintex7.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <memory>

namespace {

// Turns the class name of a table row into an object, so that one test body can serve ten classes.
// The caller owns the result; an unknown name gives a null pointer.
PllXil *Make(const QString &name, CfgDBLinkSettings *link)
{
    if (name == QLatin1String("CPll_Kintex7")) return new CPll_Kintex7(link);
    if (name == QLatin1String("CPll_Zynq7000_Kintex7")) return new CPll_Zynq7000_Kintex7(link);
    if (name == QLatin1String("CPll_Virtex7_Gtx")) return new CPll_Virtex7_Gtx(link);
    if (name == QLatin1String("CPll_Virtex7_Gth")) return new CPll_Virtex7_Gth(link);
    if (name == QLatin1String("QPll_Kintex7")) return new QPll_Kintex7(link);
    if (name == QLatin1String("QPll_Zynq7000_Kintex7")) return new QPll_Zynq7000_Kintex7(link);
    if (name == QLatin1String("QPll_Virtex7_Gtx")) return new QPll_Virtex7_Gtx(link);
    if (name == QLatin1String("QPll_Virtex7_Gth")) return new QPll_Virtex7_Gth(link);
    if (name == QLatin1String("QPll_Artix7")) return new QPll_Artix7(link);
    if (name == QLatin1String("QPll_Zynq7000_Artix7")) return new QPll_Zynq7000_Artix7(link);
    return nullptr;
}

// "a to b" in giga units, or "none".
QString Range(quint64 min, quint64 max)
{
    // The PLL classes report a range that doesn't exist as 0 to 0, which the tables write as
    // "none".
    if (min == 0 && max == 0)
        return QStringLiteral("none");
    return FormatGigaValue(min) + QStringLiteral(" to ") + FormatGigaValue(max);
}

} // namespace

// The limits are kept as text tables and compared as text, so a failing row shows both ranges in
// readable form. One row covers a class in one setup with its VCO range and the line rates for six
// dividers.
class tst_SevenSeriesLimits : public QObject
{
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void refClockLimits_data();
    void refClockLimits();
    void divisorLists();
};

void tst_SevenSeriesLimits::ranges_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("mv");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("vco");
    QTest::addColumn<QStringList>("rates"); // D = 1, 2, 4, 8, 16, 3

    // The lambda fixes the types of a row: the int and the list arrive as the columns demand, and
    // the plain C strings are converted to QString when streamed.
    auto row = [](const char *name, const char *cls, const char *grade, const char *package, int mv,
                  int number, const char *vco, const QStringList &rates) {
        QTest::newRow(name) << cls << grade << package << mv << number << vco << rates;
    };
    // Rate = VCO x 2 / D, so 1.6 to 3.3 GHz gives 3.2 to 6.6 at D=1 and 0.8 to 1.65 at D=4. At D=8
    // the formula would start at 0.4, but the range is cut at 0.5. 16 isn't a divider of this PLL,
    // and 3 is asked to see that an illegal one yields nothing.
    const QStringList cpllGtx = {"3.2 to 6.6", "1.6 to 3.3", "0.8 to 1.65", "0.5 to 0.825", "none", "none"};
    row("K7 CPLL -3", "CPll_Kintex7", "-3", "ffg676", 1000, 1, "1.6 to 3.3", cpllGtx);
    row("K7 CPLL -1 wire-bond", "CPll_Kintex7", "-1", "fbg484", 1000, 1, "1.6 to 3.3", cpllGtx);
    row("Z7 GTX CPLL", "CPll_Zynq7000_Kintex7", "-2", "ffg900", 900, 1, "1.6 to 3.3", cpllGtx);
    row("V7 GTX CPLL", "CPll_Virtex7_Gtx", "-1", "ffg1761", 1000, 1, "1.6 to 3.3", cpllGtx);
    // The line rate has a limit of its own: 5.16 x 2 would be 10.32, yet D=1 ends at 10.3125.
    row("V7 GTH CPLL -2", "CPll_Virtex7_Gth", "-2", "ffg1761", 1000, 1, "1.6 to 5.16",
        {"3.2 to 10.3125", "1.6 to 5.16", "0.8 to 2.58", "0.5 to 1.29", "none", "none"});
    // Both digits occur in this grade, and the faster one has to win.
    row("V7 GTH CPLL -1 and -2 in one text", "CPll_Virtex7_Gth", "-12", "ffg1761", 1000, 1, "1.6 to 5.16",
        {"3.2 to 10.3125", "1.6 to 5.16", "0.8 to 2.58", "0.5 to 1.29", "none", "none"});
    // The grade narrows the rates and not the VCO, which still reads up to 5.16 GHz: 8 at D=1,
    // then 8 / D.
    row("V7 GTH CPLL -1", "CPll_Virtex7_Gth", "-1", "ffg1761", 1000, 1, "1.6 to 5.16",
        {"3.2 to 8", "1.6 to 4", "0.8 to 2", "0.5 to 1", "none", "none"});
    // Without a known digit there is no line rate at all, though the VCO range is still reported.
    row("V7 GTH CPLL no digit", "CPll_Virtex7_Gth", "-L", "ffg1761", 1000, 1, "1.6 to 5.16",
        {"none", "none", "none", "none", "none", "none"});

    // In the quad PLL the rate is VCO / D without the factor 2: 5.93 / 4 = 1.4825. The lower band
    // has no D=16, while the upper one has.
    row("K7 QPLL0 -3 ff", "QPll_Kintex7", "-3", "ffg676", 1000, 1, "5.93 to 8",
        {"5.93 to 8", "2.965 to 4", "1.4825 to 2", "0.74125 to 1", "none", "none"});
    // The fb package caps a lane at 6.6 Gb/s. This touches D=1 alone, since the other dividers
    // stay below it anyway.
    row("K7 QPLL0 -3 fb", "QPll_Kintex7", "-3", "fbg676", 1000, 1, "5.93 to 8",
        {"5.93 to 6.6", "2.965 to 4", "1.4825 to 2", "0.74125 to 1", "none", "none"});
    row("K7 QPLL1 -3 ff", "QPll_Kintex7", "-3", "ffg676", 1000, 2, "9.8 to 12.5",
        {"9.8 to 12.5", "4.9 to 6.25", "2.45 to 3.125", "1.225 to 1.5625", "0.6125 to 0.78125", "none"});
    // At D=1 the whole upper band, from 9.8, lies above the package's 6.6, so the range vanishes
    // instead of being shortened. From D=2 on, 6.25 at most, the package doesn't matter.
    row("K7 QPLL1 -3 fb", "QPll_Kintex7", "-3", "fbg676", 1000, 2, "9.8 to 12.5",
        {"none", "4.9 to 6.25", "2.45 to 3.125", "1.225 to 1.5625", "0.6125 to 0.78125", "none"});
    // Grade -2 shortens the VCO range itself, and the limit carries through to each divider:
    // 10.3125 / 16 = 0.64453125.
    row("K7 QPLL1 -2 ff", "QPll_Kintex7", "-2", "ffg900", 1000, 2, "9.8 to 10.3125",
        {"9.8 to 10.3125", "4.9 to 5.15625", "2.45 to 2.578125", "1.225 to 1.2890625", "0.6125 to 0.64453125", "none"});
    // The letter after the digit and the 900 mV supply change nothing for this class.
    row("K7 QPLL1 -2L", "QPll_Kintex7", "-2L", "ffg900", 900, 2, "9.8 to 10.3125",
        {"9.8 to 10.3125", "4.9 to 5.15625", "2.45 to 2.578125", "1.225 to 1.2890625", "0.6125 to 0.64453125", "none"});
    // Grade -1 has no upper band, so even the VCO range is empty.
    row("K7 QPLL1 -1", "QPll_Kintex7", "-1", "ffg900", 1000, 2, "none",
        {"none", "none", "none", "none", "none", "none"});
    // There are two numbers; one beyond them must give empty ranges and not those of a neighbour.
    row("K7 QPLL number 3", "QPll_Kintex7", "-3", "ffg900", 1000, 3, "none",
        {"none", "none", "none", "none", "none", "none"});
    row("Z7 GTX QPLL1 -3", "QPll_Zynq7000_Kintex7", "-3", "fbg676", 1000, 2, "9.8 to 12.5",
        {"none", "4.9 to 6.25", "2.45 to 3.125", "1.225 to 1.5625", "0.6125 to 0.78125", "none"});
    row("V7 GTX QPLL0", "QPll_Virtex7_Gtx", "-1", "fbg484", 1000, 1, "5.93 to 8",
        {"5.93 to 8", "2.965 to 4", "1.4825 to 2", "0.74125 to 1", "none", "none"});
    // Unlike the Kintex class, this one doesn't look at the package: with an fb name D=1 still
    // reaches 12.5.
    row("V7 GTX QPLL1 -3 any package", "QPll_Virtex7_Gtx", "-3", "fbg484", 1000, 2, "9.8 to 12.5",
        {"9.8 to 12.5", "4.9 to 6.25", "2.45 to 3.125", "1.225 to 1.5625", "0.6125 to 0.78125", "none"});
    row("V7 GTX QPLL1 -2", "QPll_Virtex7_Gtx", "-2", "fbg484", 1000, 2, "9.8 to 10.3125",
        {"9.8 to 10.3125", "4.9 to 5.15625", "2.45 to 2.578125", "1.225 to 1.2890625", "0.6125 to 0.64453125", "none"});
    row("V7 GTX QPLL1 -1", "QPll_Virtex7_Gtx", "-1", "ffg1761", 1000, 2, "none",
        {"none", "none", "none", "none", "none", "none"});
    row("V7 GTH QPLL0 -3", "QPll_Virtex7_Gth", "-3", "ffg1761", 1000, 1, "8 to 11.85",
        {"8 to 11.85", "4 to 5.925", "2 to 2.9625", "1 to 1.48125", "0.5 to 0.740625", "none"});
    // Here the cut to 11.3 applies at D=1 only; D=2 still uses the full VCO, 11.85 / 2 = 5.925.
    row("V7 GTH QPLL0 -2", "QPll_Virtex7_Gth", "-2", "ffg1761", 1000, 1, "8 to 11.85",
        {"8 to 11.3", "4 to 5.925", "2 to 2.9625", "1 to 1.48125", "0.5 to 0.740625", "none"});
    row("V7 GTH QPLL0 -1", "QPll_Virtex7_Gth", "-1", "ffg1761", 1000, 1, "8 to 8.5",
        {"8 to 8.5", "4 to 4.25", "2 to 2.125", "1 to 1.0625", "0.5 to 0.53125", "none"});
    row("V7 GTH QPLL1 -3", "QPll_Virtex7_Gth", "-3", "ffg1761", 1000, 2, "11.85 to 13.1",
        {"11.85 to 13.1", "5.925 to 6.55", "2.9625 to 3.275", "1.48125 to 1.63", "0.740625 to 0.81875", "none"});
    // Grade -2 has this band, but not at D=1: its 11.85 starts above the 11.3 allowed in the row
    // for QPLL0.
    row("V7 GTH QPLL1 -2", "QPll_Virtex7_Gth", "-2", "ffg1761", 1000, 2, "11.85 to 12.5",
        {"none", "5.925 to 6.25", "2.9625 to 3.125", "1.48125 to 1.5625", "0.740625 to 0.78125", "none"});
    row("V7 GTH QPLL1 -1", "QPll_Virtex7_Gth", "-1", "ffg1761", 1000, 2, "none",
        {"none", "none", "none", "none", "none", "none"});
    // The quad PLL of the GTP classes follows the channel PLL's formula with the factor 2, so the
    // full table equals cpllGtx.
    const QStringList gtpFull = {"3.2 to 6.6", "1.6 to 3.3", "0.8 to 1.65", "0.5 to 0.825", "none", "none"};
    // The low table isn't derived from the VCO: at D=2 a VCO of 3.3 GHz would give 3.3, but 3.2 is
    // the limit.
    const QStringList gtpLow = {"3.2 to 3.75", "1.6 to 3.2", "0.8 to 1.6", "0.5 to 0.8", "none", "none"};
    row("A7 GTP -3", "QPll_Artix7", "-3", "csg324", 1000, 1, "1.6 to 3.3", gtpFull);
    // The two PLLs of a GTP quad have the same range, so the number makes no difference, unlike
    // the two bands of the GTX.
    row("A7 GTP -2 PLL1", "QPll_Artix7", "-2", "csg324", 1000, 2, "1.6 to 3.3", gtpFull);
    row("A7 GTP -1", "QPll_Artix7", "-1", "csg324", 1000, 1, "1.6 to 3.3", gtpLow);
    // The supply outweighs the grade: at 900 mV a -3 part falls back to the rates of -1.
    row("A7 GTP -3 at 900 mV", "QPll_Artix7", "-3", "csg324", 900, 1, "1.6 to 3.3", gtpLow);
    row("A7 GTP no digit", "QPll_Artix7", "-L", "csg324", 1000, 1, "1.6 to 3.3",
        {"none", "none", "none", "none", "none", "none"});
    // The Zynq variant ends at 6.25 instead of 6.6 at D=1 and is otherwise equal to the full
    // table.
    row("Z7 GTP -2", "QPll_Zynq7000_Artix7", "-2", "clg484", 1000, 1, "1.6 to 3.3",
        {"3.2 to 6.25", "1.6 to 3.3", "0.8 to 1.65", "0.5 to 0.825", "none", "none"});
    row("Z7 GTP -1", "QPll_Zynq7000_Artix7", "-1", "clg484", 1000, 2, "1.6 to 3.3", gtpLow);
    // In this class 900 mV doesn't bring the rates down to the low table, as it does for the
    // Artix.
    row("Z7 GTP -3 at 900 mV", "QPll_Zynq7000_Artix7", "-3", "clg484", 900, 1, "1.6 to 3.3",
        {"3.2 to 6.25", "1.6 to 3.3", "0.8 to 1.65", "0.5 to 0.825", "none", "none"});
}

void tst_SevenSeriesLimits::ranges()
{
    QFETCH(QString, cls);
    QFETCH(QString, grade);
    QFETCH(QString, package);
    QFETCH(int, mv);
    QFETCH(int, number);
    QFETCH(QString, vco);
    QFETCH(QStringList, rates);
    CfgDBLinkSettings link;
    std::unique_ptr<PllXil> pll(Make(cls, &link));
    QVERIFY(pll);
    pll->SetSpeedGrade(grade);
    pll->SetPackage(package);
    pll->SetCoreVoltage(mv);
    // The channel PLLs have no number, and their rows carry a 1 that isn't used. For the others
    // the index counts from 0 and the number from 1.
    if (auto *qpll = dynamic_cast<QPll *>(pll.get()))
        qpll->SetQpllIndex(number - 1);
    // Starting from 1 shows that the call really writes a 0 for a missing range; with 0 as a
    // start, a call that left the values alone would pass as "none".
    quint64 min = 1, max = 1;
    pll->VcoRange(&min, &max);
    QCOMPARE(Range(min, max), vco);
    // The order must be that of the texts in the rates column, since both are read with the same
    // index.
    const int divs[] = {1, 2, 4, 8, 16, 3};
    for (int i = 0; i < 6; ++i) {
        min = max = 1;
        pll->LineRateRange(&min, &max, divs[i]);
        QCOMPARE(Range(min, max), rates.at(i));
    }
}

// The upper limit depends on the family, and for the GTX classes on the grade as well: 700 MHz for
// -3 and 670 MHz for the two lower ones.
void tst_SevenSeriesLimits::refClockLimits_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<quint64>("min");
    QTest::addColumn<quint64>("max");
    QTest::newRow("K7 -3") << "CPll_Kintex7" << "-3" << Q_UINT64_C(60000000) << Q_UINT64_C(700000000);
    QTest::newRow("K7 -2") << "QPll_Kintex7" << "-2" << Q_UINT64_C(60000000) << Q_UINT64_C(670000000);
    QTest::newRow("Z7 GTX -3") << "QPll_Zynq7000_Kintex7" << "-3" << Q_UINT64_C(60000000) << Q_UINT64_C(700000000);
    QTest::newRow("V7 GTX -1") << "CPll_Virtex7_Gtx" << "-1" << Q_UINT64_C(60000000) << Q_UINT64_C(670000000);
    QTest::newRow("V7 GTX -3") << "QPll_Virtex7_Gtx" << "-3" << Q_UINT64_C(60000000) << Q_UINT64_C(700000000);
    QTest::newRow("V7 GTH -1") << "QPll_Virtex7_Gth" << "-1" << Q_UINT64_C(60000000) << Q_UINT64_C(820000000);
    QTest::newRow("A7 -3") << "QPll_Artix7" << "-3" << Q_UINT64_C(60000000) << Q_UINT64_C(660000000);
    QTest::newRow("Z7 GTP -1") << "QPll_Zynq7000_Artix7" << "-1" << Q_UINT64_C(60000000) << Q_UINT64_C(660000000);
}

void tst_SevenSeriesLimits::refClockLimits()
{
    QFETCH(QString, cls);
    QFETCH(QString, grade);
    QFETCH(quint64, min);
    QFETCH(quint64, max);
    CfgDBLinkSettings link;
    std::unique_ptr<PllXil> pll(Make(cls, &link));
    pll->SetSpeedGrade(grade);
    pll->SetPackage(QStringLiteral("ffg900"));
    // The limits belong to the DeviceAC object of the PLL. Its grade and package are compared
    // first, to show that the setters of the PLL reach it.
    DeviceAC *ac = pll->DeviceAc();
    QCOMPARE(ac->SpeedGrade(), grade);
    QCOMPARE(ac->Package(), QStringLiteral("ffg900"));
    QCOMPARE(ac->MinRefClock(), min);
    QCOMPARE(ac->MaxRefClock(), max);
    // Both limits belong to the range; one hertz outside on either side is refused.
    QVERIFY(pll->IsRefClockInRange(min) && pll->IsRefClockInRange(max));
    QVERIFY(!pll->IsRefClockInRange(min - 1) && !pll->IsRefClockInRange(max + 1));
}

void tst_SevenSeriesLimits::divisorLists()
{
    CfgDBLinkSettings link;
    QPll_Artix7 gtp(&link);
    // The extra parentheses keep the commas of the list from being taken as separate arguments of
    // the macro.
    QCOMPARE(gtp.RefClkDivs(), (QList<int>{1, 2}));
    QCOMPARE(gtp.FbDivs(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(gtp.FbDiv45s(), (QList<int>{4, 5}));
    QCOMPARE(gtp.VcoFactors(), (QList<int>{1}));
    QCOMPARE(gtp.OutDivsFor(), (QList<int>{1, 2, 4, 8}));
    // The GTP quad has two real PLLs, so the index that was set is also reported, in contrast to
    // the GTX below.
    gtp.SetQpllIndex(1);
    QCOMPARE(gtp.QpllIndex(), 1);
    QPll_Zynq7000_Kintex7 z7(&link);
    // Index 1 selects the upper band, but the quad has a single PLL, whose index stays 0.
    z7.SetQpllIndex(1);
    QCOMPARE(z7.QpllIndex(), 0);
    QCOMPARE(z7.Name(), QStringLiteral("QPLL"));
    QCOMPARE(z7.FbDivs(), (QList<int>{16, 20, 32, 40, 64, 66, 80, 100}));
    CPll_Virtex7_Gth gth(&link);
    QCOMPARE(gth.Name(), QStringLiteral("CPLL"));
    // Kind 0 stands for the channel PLL.
    QCOMPARE(gth.PllKind(), 0);
}

// Limits are pure numbers, so no display is needed here either.
QTEST_GUILESS_MAIN(tst_SevenSeriesLimits)
#include "tst_SevenSeriesLimits.moc"
