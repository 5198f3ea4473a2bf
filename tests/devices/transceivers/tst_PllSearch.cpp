// The divider searches of the Xilinx PLL model, checked against the 7-series transceiver user
// guides: CPLL VCO 1.6-3.3 GHz with rate = refclk x N1 x N2 x 2 / (M x D), GTX QPLL bands 5.93-8.0
// and 9.8-12.5 GHz with rate = refclk x N / (M x D).

#include "TransceiverTest.h"
#include "devices/transceivers/pll/Clk25Div.h"
#include "devices/transceivers/pll/DrpWrite.h"
#include "devices/transceivers/pll/PllAttributes.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/series7/CPll_Kintex7.h"
#include "devices/transceivers/series7/QPll_Kintex7.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <memory>

namespace {

// Held as quint64, so that a product such as 8 * GHz is worked out in 64 bits; 8,000,000,000
// doesn't fit in a 32-bit int.
constexpr quint64 GHz = 1000000000;

// Builds a PLL that searches with the widest limits of its family: speed grade -3 in an ffg
// package lets the upper quad PLL band reach 12.5 Gb/s at D=1, which lower grades or an fb package
// would cut. The PLL is created on the caller's link settings, so the tests declare the settings
// first and let them be destroyed last. userSide is 1 for the user's FPGA and 0 for the probe; it
// decides which direction gets the slower divider.
template <class T>
std::unique_ptr<T> ProbePll(CfgDBLinkSettings *link, int userSide = 1)
{
    auto pll = std::make_unique<T>(link);
    pll->SetPackage(QStringLiteral("ffg676"));
    pll->SetSpeedGrade(QStringLiteral("-3"));
    pll->SetUserSide(userSide);
    return pll;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data isn't a test
// itself: it fills the rows for the slot of the same name without the suffix, which then runs once
// per row. The object holds no state, since each test builds its own settings and PLL.
class tst_PllSearch : public QObject
{
    Q_OBJECT
private slots:
    void guideSolutions_data();
    void guideSolutions();
    void tolerantPassAcceptsOneHzAbove();
    void failedSearchLeavesTheResultFields();
    void outputDividersFollowTheLinkAndTheEnd_data();
    void outputDividersFollowTheLinkAndTheEnd();
    void rateDivisionBelowOneSolvesNothing_data();
    void rateDivisionBelowOneSolvesNothing();
    void quadPllKeepsTheNumberThatSolved();
    void quadPllListsEachRateOnce();
    void drpWriteLayout_data();
    void drpWriteLayout();
    void clk25Rules_data();
    void clk25Rules();
    void hexWords_data();
    void hexWords();
    void scaledRate_data();
    void scaledRate();
};

void tst_PllSearch::guideSolutions_data()
{
    // The values of a row are streamed in the order of these columns, and both their types and the
    // QFETCH types must match the column types exactly. Hence the Q_UINT64_C around the clocks and
    // rates.
    QTest::addColumn<quint64>("refClk");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<bool>("quad");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("n2");
    QTest::addColumn<int>("n1");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("qpllNumber"); // 2: the upper band

    // 156.25 MHz x 66 = 10.3125 GHz, which lies in the upper band and is the line rate itself at
    // D=1. N1 plays no part in a quad PLL and is expected as 1.
    QTest::newRow("10.3125 from 156.25") << Q_UINT64_C(156250000) << Q_UINT64_C(10312500000) << true << 1 << 66 << 1 << 1 << 2;
    QTest::newRow("9.8304 from 122.88") << Q_UINT64_C(122880000) << Q_UINT64_C(9830400000) << true << 1 << 80 << 1 << 1 << 2;
    QTest::newRow("6.25 from 312.5") << Q_UINT64_C(312500000) << Q_UINT64_C(6250000000) << false << 1 << 2 << 5 << 1 << 0;
    QTest::newRow("5.0 from 100") << Q_UINT64_C(100000000) << Q_UINT64_C(5000000000) << false << 1 << 5 << 5 << 1 << 0;
    // 100 MHz x 5 x 5 gives a VCO of 2.5 GHz, and 2.5 x 2 / 2 = 2.5 Gb/s. D=1 would need a VCO of
    // 1.25 GHz, below the 1.6 GHz minimum, so the search has to go on to D=2.
    QTest::newRow("2.5 from 100") << Q_UINT64_C(100000000) << Q_UINT64_C(2500000000) << false << 1 << 5 << 5 << 2 << 0;
    QTest::newRow("3.125 from 156.25") << Q_UINT64_C(156250000) << Q_UINT64_C(3125000000) << false << 1 << 4 << 5 << 2 << 0;
    QTest::newRow("2.5 from 125") << Q_UINT64_C(125000000) << Q_UINT64_C(2500000000) << false << 1 << 4 << 5 << 2 << 0;
}

void tst_PllSearch::guideSolutions()
{
    QFETCH(quint64, refClk);
    QFETCH(quint64, rate);
    QFETCH(bool, quad);
    QFETCH(int, m);
    QFETCH(int, n2);
    QFETCH(int, n1);
    QFETCH(int, d);
    QFETCH(int, qpllNumber);

    CfgDBLinkSettings link;
    // On a link that isn't symmetric the stored rate division has no influence, and on the user
    // side TxOutDiv is then the plain D of the formula.
    link.Downstream()->SetSymLink(false);
    std::unique_ptr<PllXil> pll;
    if (quad)
        pll = ProbePll<QPll_Kintex7>(&link);
    else
        pll = ProbePll<CPll_Kintex7>(&link);

    PllSettings s;
    // SolveDividers returns 0 when it has found a set of dividers and -1 when not; the fields
    // below are a solution only after a 0.
    QCOMPARE(pll->SolveDividers(refClk, rate, &s), 0);
    QCOMPARE(s.M, m);
    QCOMPARE(s.N2, n2);
    QCOMPARE(s.N1, n1);
    QCOMPARE(s.TxOutDiv, d);
    QCOMPARE(s.RefClk, refClk);
    QCOMPARE(s.LineRate, rate);
    // The static cast is valid because the quad rows have just created a QPll_Kintex7; the channel
    // PLL has no such number.
    if (quad)
        QCOMPARE(static_cast<QPll *>(pll.get())->QpllNumber(), qpllNumber);

    // The guide's relations, independent of the search.
    if (quad) {
        // The rows use M=1, so this whole-number division drops nothing.
        const quint64 vco = refClk * quint64(n2) / quint64(m);
        QVERIFY(vco >= Q_UINT64_C(9800000000) && vco <= Q_UINT64_C(12500000000));
        // Both sides are multiplied out instead of divided, so a remainder can't be rounded away
        // and hide a wrong divider.
        QCOMPARE(refClk * quint64(n2), rate * quint64(m) * quint64(d));
    } else {
        const quint64 vco = refClk * quint64(n1) * quint64(n2) / quint64(m);
        QVERIFY(vco >= Q_UINT64_C(1600000000) && vco <= Q_UINT64_C(3300000000));
        // The factor 2 belongs to the channel PLL alone: 312.5 MHz x 5 x 2 is a VCO of 3.125 GHz,
        // but carries 6.25 Gb/s at D=1.
        QCOMPARE(refClk * quint64(n1) * quint64(n2) * 2, rate * quint64(m) * quint64(d));
        QCOMPARE(s.Vco, vco);
    }
    QVERIFY(pll->IsLineRateSupported(rate));
    // The reverse question has to agree with the search: a clock that solves a rate must also be
    // listed for that rate.
    QVERIFY(pll->RefClocksForLineRate(rate).contains(refClk));
}

// 10.3125 GHz / 64 is 161,132,812.5 Hz, so no clock in whole hertz gives the rate exactly:
// 161132812 ends 32 bit/s short and 161132813 ends 32 bit/s over. The search takes the truncated
// quotient and the value one hertz above it, and nothing further on either side.
void tst_PllSearch::tolerantPassAcceptsOneHzAbove()
{
    CfgDBLinkSettings link;
    auto pll = ProbePll<QPll_Kintex7>(&link);
    const quint64 rate = Q_UINT64_C(10312500000);

    PllSettings exact;
    QCOMPARE(pll->SolveDividers(161132812, rate, &exact), 0); // 10.3125 GHz / 64, truncated
    QCOMPARE(exact.N2, 64);

    PllSettings above;
    QCOMPARE(pll->SolveDividers(161132813, rate, &above), 0); // given with six decimals
    QCOMPARE(above.N2, 64);
    // The result keeps the clock as the caller gave it, not the truncated one that the division
    // yields.
    QCOMPARE(above.RefClk, Q_UINT64_C(161132813));

    // The tolerance is one-sided: one hertz below the truncated quotient is already refused.
    PllSettings below;
    QCOMPARE(pll->SolveDividers(161132811, rate, &below), -1);
    PllSettings twoAbove;
    QCOMPARE(pll->SolveDividers(161132814, rate, &twoAbove), -1);
}

// The rate of 10.3125 Gb/s is beyond the channel PLL's 6.6 Gb/s, so no divider set can match. The
// markers 7, 8 and 9 must survive, which shows that RefClk, LineRate and Vco are written on
// success only.
void tst_PllSearch::failedSearchLeavesTheResultFields()
{
    CfgDBLinkSettings link;
    auto pll = ProbePll<CPll_Kintex7>(&link);
    PllSettings s;
    s.RefClk = 7;
    s.LineRate = 8;
    s.Vco = 9;
    QCOMPARE(pll->SolveDividers(100000000, Q_UINT64_C(10312500000), &s), -1);
    QCOMPARE(s.RefClk, Q_UINT64_C(7));
    QCOMPARE(s.LineRate, Q_UINT64_C(8));
    QCOMPARE(s.Vco, Q_UINT64_C(9));
    // The search works directly in M, N2 and N1 of the caller's struct, so these change even on
    // failure. A caller must therefore go by the return value, not by the dividers.
    QCOMPARE(s.M, 2); // the last values tried
    QCOMPARE(s.N2, 5);
    QCOMPARE(s.N1, 5);
    // Attributes passes the failed search on as a null pointer, which its callers have to check.
    QVERIFY(pll->Attributes(100000000, Q_UINT64_C(10312500000), false) == nullptr);
}

// One direction runs at the line rate and the other at a reduced one, so the two output dividers
// differ. The user side sends fast and receives slowly; the probe is the mirror image. The slow
// divider is D times the reduction.
void tst_PllSearch::outputDividersFollowTheLinkAndTheEnd_data()
{
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<int>("division");
    QTest::addColumn<int>("userSide");
    QTest::addColumn<quint64>("refClk");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<int>("txOutDiv");
    QTest::addColumn<int>("rxOutDiv");

    const quint64 r10 = Q_UINT64_C(10312500000);
    // 156.25 MHz x 66 needs D=1, so the fast side gets 1 and the slow side 1 x 8.
    QTest::newRow("probe, symmetric /8") << true << 8 << 0 << Q_UINT64_C(156250000) << r10 << 8 << 1;
    QTest::newRow("user, symmetric /8") << true << 8 << 1 << Q_UINT64_C(156250000) << r10 << 1 << 8;
    QTest::newRow("user, symmetric /4") << true << 4 << 1 << Q_UINT64_C(156250000) << r10 << 1 << 4;
    QTest::newRow("user, folded 10.3125") << false << 8 << 1 << Q_UINT64_C(156250000) << r10 << 1 << 8;
    QTest::newRow("probe, folded 10.3125") << false << 8 << 0 << Q_UINT64_C(156250000) << r10 << 8 << 1;
    // On a folded link the reduction comes from the rate, not from the division of 8 set here: 2.5
    // Gb/s is halved once to 1.25, which is no longer above 1.6. With D=2 the receiver gets 2 x 2
    // = 4. 10.3125 takes three halvings, hence the 8 above.
    QTest::newRow("user, folded 2.5 at D=2") << false << 8 << 1 << Q_UINT64_C(125000000) << Q_UINT64_C(2500000000) << 2 << 4;
    // A division of 0 makes a symmetric link unsolvable, but here it isn't looked at.
    QTest::newRow("user, folded division ignored") << false << 0 << 1 << Q_UINT64_C(125000000) << Q_UINT64_C(2500000000) << 2 << 4;
}

void tst_PllSearch::outputDividersFollowTheLinkAndTheEnd()
{
    QFETCH(bool, symLink);
    QFETCH(int, division);
    QFETCH(int, userSide);
    QFETCH(quint64, refClk);
    QFETCH(quint64, rate);
    QFETCH(int, txOutDiv);
    QFETCH(int, rxOutDiv);

    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(symLink);
    link.Downstream()->SetLinkRateDivision(division);
    std::unique_ptr<PllXil> pll;
    // The channel PLL ends at 6.6 Gb/s, so the 10.3125 rows need the quad PLL and the 2.5 rows run
    // on the channel PLL.
    if (rate > 8 * GHz)
        pll = ProbePll<QPll_Kintex7>(&link, userSide);
    else
        pll = ProbePll<CPll_Kintex7>(&link, userSide);
    PllSettings s;
    QCOMPARE(pll->SolveDividers(refClk, rate, &s), 0);
    QCOMPARE(s.TxOutDiv, txOutDiv);
    QCOMPARE(s.RxOutDiv, rxOutDiv);
}

void tst_PllSearch::rateDivisionBelowOneSolvesNothing_data()
{
    QTest::addColumn<int>("division");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    // This value has no positive counterpart in an int, so code that negates it or takes its
    // absolute value would overflow.
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

// The clock and rate are a pair that solves with M=1, N=66 and D=1, so the failure can come from
// the division alone. The link is symmetric because a folded one ignores the division.
void tst_PllSearch::rateDivisionBelowOneSolvesNothing()
{
    QFETCH(int, division);
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(true);
    link.Downstream()->SetLinkRateDivision(division);
    auto pll = ProbePll<QPll_Kintex7>(&link, 0);
    PllSettings s;
    QCOMPARE(pll->SolveDividers(156250000, Q_UINT64_C(10312500000), &s), -1);
    QVERIFY(pll->Attributes(156250000, Q_UINT64_C(10312500000), false) == nullptr);
    PllAttributes rules(&link);
    // The comparison is relative to the values, so against 0.0 nothing but an exact zero passes.
    QCOMPARE(rules.DividedRate(Q_UINT64_C(10312500000)), 0.0);
}

// The number (1 lower band, 2 upper) is working state that the search changes while it tries the
// bands. It stays on the band that solved after a success, since the later steps depend on it, and
// returns to its former value after a failure or a list query.
void tst_PllSearch::quadPllKeepsTheNumberThatSolved()
{
    CfgDBLinkSettings link;
    auto pll = ProbePll<QPll_Kintex7>(&link);
    PllSettings s;
    QCOMPARE(pll->SolveDividers(156250000, Q_UINT64_C(10312500000), &s), 0);
    QCOMPARE(pll->QpllNumber(), 2);
    // SetQpllIndex picks the band by index 0 or 1, but the getter reports the position in the quad
    // and stays 0 even with number 2.
    QCOMPARE(pll->QpllIndex(), 0); // one quad PLL per GTX quad
    // 100 MHz x 64 = 6.4 GHz. The upper band can't serve this rate, as D=2 would need 12.8 GHz.
    QCOMPARE(pll->SolveDividers(100000000, Q_UINT64_C(6400000000), &s), 0); // lower band
    QCOMPARE(pll->QpllNumber(), 1);

    // A failed search and the list queries restore the number they found.
    pll->SetQpllIndex(1);
    // 9.0 Gb/s falls into the gap between the bands at D=1 and would need 18 GHz at D=2, so both
    // numbers are tried in vain.
    QCOMPARE(pll->SolveDividers(100000000, Q_UINT64_C(9000000000), &s), -1);
    QCOMPARE(pll->QpllNumber(), 2);
    // Starting from the lower band makes the restoring visible, because 10.3125 Gb/s is found in
    // the upper one.
    pll->SetQpllIndex(0);
    QVERIFY(!pll->RefClocksForLineRate(Q_UINT64_C(10312500000)).isEmpty());
    QVERIFY(pll->IsLineRateSupported(Q_UINT64_C(10312500000)));
    // LineRates takes no clock argument and works from the one set here.
    pll->SetRefClk(156250000);
    QVERIFY(!pll->LineRates().isEmpty());
    QCOMPARE(pll->QpllNumber(), 1);
    // Attributes behaves like a successful search and leaves the number on the band that solved.
    QVERIFY(pll->Attributes(156250000, Q_UINT64_C(10312500000), false) != nullptr);
    QCOMPARE(pll->QpllNumber(), 2);
}

// The list is gathered from both bands, which overlap once divided, so equal rates have to be
// merged.
void tst_PllSearch::quadPllListsEachRateOnce()
{
    CfgDBLinkSettings link;
    auto pll = ProbePll<QPll_Kintex7>(&link);
    pll->SetRefClk(156250000);
    const QList<quint64> rates = pll->LineRates();
    // 6.25 Gb/s comes from the lower band at D=1 (VCO 6.25 GHz) and the upper at D=2 (12.5 GHz).
    QCOMPARE(rates.count(Q_UINT64_C(6250000000)), 1);
    QVERIFY(rates.contains(Q_UINT64_C(10312500000)));
    // The strict comparison proves the falling order and the absence of duplicates in one go; the
    // clocks below must rise in the same strict way.
    for (int i = 1; i < rates.size(); ++i)
        QVERIFY(rates.at(i - 1) > rates.at(i));
    const QList<quint64> clocks = pll->RefClocksForLineRate(Q_UINT64_C(10312500000));
    for (int i = 1; i < clocks.size(); ++i)
        QVERIFY(clocks.at(i - 1) < clocks.at(i));
}

// From the low end the word holds the mask in bits 0-15, the value in 16-31, the address in 32-43,
// the lane in 44-47 and the flag in bit 51. In the first row, lane 3, address 0x029, value 0x0954
// and mask 0xFFFF can be read off the hex digits in that order.
void tst_PllSearch::drpWriteLayout_data()
{
    QTest::addColumn<quint16>("value");
    QTest::addColumn<quint16>("mask");
    QTest::addColumn<quint16>("address");
    QTest::addColumn<quint8>("lane");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<quint64>("word");
    QTest::newRow("receiver word of lane 3") << quint16(0x0954) << quint16(0xFFFF) << quint16(0x29) << quint8(3) << false << Q_UINT64_C(0x000030290954FFFF);
    QTest::newRow("flagged") << quint16(0x000B) << quint16(0x00FF) << quint16(0xAC) << quint8(3) << true << Q_UINT64_C(0x000830AC000B00FF);
    QTest::newRow("common block") << quint16(0x8000) << quint16(0xF800) << quint16(0x33) << quint8(4) << false << Q_UINT64_C(0x000040338000F800);
    // Oversized fields must not spill into their neighbours: 0xF123 becomes 0x123 and lane 0x15
    // becomes 5.
    QTest::newRow("address cut to 12 bits, lane to 4") << quint16(0) << quint16(0) << quint16(0xF123) << quint8(0x15) << false << Q_UINT64_C(0x0000512300000000);
}

void tst_PllSearch::drpWriteLayout()
{
    QFETCH(quint16, value);
    QFETCH(quint16, mask);
    QFETCH(quint16, address);
    QFETCH(quint8, lane);
    QFETCH(bool, flag);
    QFETCH(quint64, word);
    DrpWrite w;
    w.SetValue(value);
    w.SetMask(mask);
    w.SetAddress(address);
    w.SetLane(lane);
    w.SetFlag(flag);
    QCOMPARE(w.Encode(), word);
    // Reset has to clear the flag and the lane as well, or the next word would inherit them.
    w.Reset();
    QCOMPARE(w.Encode(), Q_UINT64_C(0));
}

// Both rules divide the clock by 25 MHz and round up: 156.25 / 25 = 6.25 gives 7. They differ at
// the ends, where Set stays within 1 to 32 while the attribute gives 0 below 1 MHz and goes on
// past 32.
void tst_PllSearch::clk25Rules_data()
{
    QTest::addColumn<quint64>("refClk");
    QTest::addColumn<int>("generated"); // Clk25Div::Set, capped at 32
    QTest::addColumn<int>("attribute"); // PllAttributes::Clk25Div, no cap
    QTest::newRow("0") << Q_UINT64_C(0) << 1 << 0;
    QTest::newRow("999999 Hz") << Q_UINT64_C(999999) << 1 << 0;
    QTest::newRow("25 MHz") << Q_UINT64_C(25000000) << 1 << 1;
    QTest::newRow("26 MHz") << Q_UINT64_C(26000000) << 2 << 2;
    QTest::newRow("125 MHz") << Q_UINT64_C(125000000) << 5 << 5;
    QTest::newRow("156.25 MHz") << Q_UINT64_C(156250000) << 7 << 7;
    QTest::newRow("800 MHz") << Q_UINT64_C(800000000) << 32 << 32;
    QTest::newRow("801 MHz") << Q_UINT64_C(801000000) << 32 << 33;
    QTest::newRow("2 GHz") << Q_UINT64_C(2000000000) << 32 << 80;
}

void tst_PllSearch::clk25Rules()
{
    QFETCH(quint64, refClk);
    QFETCH(int, generated);
    QFETCH(int, attribute);
    Clk25Div div;
    div.Set(refClk);
    QCOMPARE(div.Value(), generated);
    // The calculation depends on its argument alone, so the attributes work here without link
    // settings.
    PllAttributes attrs(nullptr);
    QCOMPARE(attrs.Clk25Div(refClk), attribute);
}

// The words come out lowest first, the reverse of how the literal is written. The top group may be
// shorter than four digits, and a top word of zero is kept, as the sixth word of the 83-bit row
// shows.
void tst_PllSearch::hexWords_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QList<quint64>>("words");
    QTest::newRow("83-bit") << "83'h0_0020_07FE_2000_C208_001A"
                            << QList<quint64>{0x001A, 0xC208, 0x2000, 0x07FE, 0x0020, 0x0000};
    QTest::newRow("72-bit") << "72'h0B_0000_23FF_1040_0020"
                            << QList<quint64>{0x0020, 0x1040, 0x23FF, 0x0000, 0x000B};
    QTest::newRow("no underscores") << "16'h1" << QList<quint64>{0x0001};
    // A width without digits yields an empty list, not a single zero word.
    QTest::newRow("empty digits") << "8'h" << QList<quint64>{};
}

void tst_PllSearch::hexWords()
{
    QFETCH(QString, literal);
    QFETCH(QList<quint64>, words);
    QCOMPARE(PllAttributes::HexWords(literal), words);
}

// A rate above 1.6 G is halved until it no longer is, and a low one is doubled as long as the
// result stays within 1.6 G; 1 bit/s ends at 2^30. Zero is returned as it is, since doubling would
// never end.
void tst_PllSearch::scaledRate_data()
{
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<double>("scaled");
    QTest::newRow("0") << Q_UINT64_C(0) << 0.0;
    QTest::newRow("10.3125") << Q_UINT64_C(10312500000) << 1289062500.0;
    QTest::newRow("1.6 exactly") << Q_UINT64_C(1600000000) << 1600000000.0;
    QTest::newRow("800 M") << Q_UINT64_C(800000000) << 1600000000.0;
    // Halving drops the fraction: 1,600,000,001 / 2 gives 800,000,000. This isn't doubled again,
    // although 800 M as an input is, so a rate goes through one of the two loops and not through
    // both.
    QTest::newRow("1.6 + 1") << Q_UINT64_C(1600000001) << 800000000.0;
    QTest::newRow("3.2") << Q_UINT64_C(3200000000) << 1600000000.0;
    QTest::newRow("1 bit/s") << Q_UINT64_C(1) << 1073741824.0;
}

void tst_PllSearch::scaledRate()
{
    QFETCH(quint64, rate);
    QFETCH(double, scaled);
    PllAttributes attrs(nullptr);
    QCOMPARE(attrs.ScaledRate(rate), scaled);
}

// No window is needed, so the program runs on the core application without a display.
QTEST_GUILESS_MAIN(tst_PllSearch)
#include "tst_PllSearch.moc"
