// DRP words applied to a register file as the transceiver applies them (reg & ~mask | value &
// mask), then read back through the 7-series DRP address map and field encodings: the fields give
// back the solved dividers.

#include "TransceiverTest.h"
#include "devices/transceivers/attributes/PllAttributes_Gtp.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/link/MgtXilProbe.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/series7/CPll_Kintex7.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/QPll_Artix7.h"
#include "devices/transceivers/series7/QPll_Kintex7.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gtx.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <functional>
#include <memory>

using TransceiverTest::RegisterFile;
using TransceiverTest::Split;
using TransceiverTest::Word;

using TransceiverTest::Maker;
using TransceiverTest::MakerOf;

namespace {

// Field encodings of the 7-series guides, decoded.
int DecodeDivider(int code) // CPLL_REFCLK_DIV, CPLL_FBDIV, QPLL_REFCLK_DIV
{
    // Code 0 means divider 2, which is also what an untouched register reads as. Callers therefore
    // check Written before they trust a decoded 2. An unknown code gives -1, which matches no
    // solved divider.
    switch (code) {
    case 16: return 1;
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    default: return -1;
    }
}

// Inverse of the quad PLL's feedback code table. Code 0 is not in it, so an unwritten field
// decodes to -1 and fails the comparison by itself.
int DecodeQpllFbDiv(int code)
{
    const QMap<int, int> table = {{0x020, 16}, {0x030, 20}, {0x060, 32}, {0x080, 40},
                                  {0x0E0, 64}, {0x140, 66}, {0x120, 80}, {0x170, 100}};
    return table.value(code, -1);
}

// The code is the power of two: 3 gives 1 << 3 = 8. The three-bit fields can also hold 5 to 7,
// which decode to -1. An unwritten field would read as divider 1, hence the Written checks in
// roundTrip.
int DecodeOutDiv(int code)
{
    return code <= 4 ? 1 << code : -1;
}

int Clk25(quint64 refClk) // ceil(MHz / 25)
{
    // Drops the fraction of a megahertz before rounding up: 156.25 MHz becomes 156, and (156 + 24)
    // / 25 = 7. A clock less than 1 MHz above a multiple of 25 would come out one lower than the
    // true ceiling; the four clocks used in roundTrip are not of that kind.
    const quint64 mhz = refClk / 1000000;
    return int((mhz + 24) / 25);
}

// Chooses the register layout to read back. Rows carry it as an int, so the enum needs no
// registration as a column type.
enum class Gt { Gtx, Gth, Gtp };

// Built on first use and then shared, so an index from MakerIndex stays valid for the whole run.
// Rows refer to a class by that index, because a std::function column would need a registered
// metatype.
const QList<QPair<const char *, Maker>> &Makers()
{
    static const QList<QPair<const char *, Maker>> makers = {
        {"CPll_Kintex7", MakerOf<CPll_Kintex7>()},       {"QPll_Kintex7", MakerOf<QPll_Kintex7>()},
        {"CPll_Virtex7_Gtx", MakerOf<CPll_Virtex7_Gtx>()}, {"QPll_Virtex7_Gtx", MakerOf<QPll_Virtex7_Gtx>()},
        {"CPll_Virtex7_Gth", MakerOf<CPll_Virtex7_Gth>()}, {"QPll_Virtex7_Gth", MakerOf<QPll_Virtex7_Gth>()},
        {"QPll_Artix7", MakerOf<QPll_Artix7>()},
    };
    return makers;
}

// Compares the text, not the pointers. A name missing from Makers gives -1, which roundTrip would
// pass to at() as an invalid index, so the names in the rows must match the table exactly.
int MakerIndex(const char *name)
{
    for (int i = 0; i < Makers().size(); ++i) {
        if (qstrcmp(Makers().at(i).first, name) == 0)
            return i;
    }
    return -1;
}

} // namespace

class tst_DrpRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot fills the rows for the slot that follows it; probeWordsAt10G has none and
    // runs once.
    void roundTrip_data();
    void roundTrip();
    void probeWordsAt10G();
    void laneMasks_data();
    void laneMasks();
};

// userSide is 0 for the probe's end and 1 for the user's. It decides both the link mode and
// whether incomplete sets may come back as null. The Kintex classes run in both LPM and DFE mode,
// since the clock-recovery row is looked up by mode.
void tst_DrpRoundTrip::roundTrip_data()
{
    QTest::addColumn<int>("maker");
    QTest::addColumn<int>("gt");
    QTest::addColumn<int>("userSide");
    QTest::addColumn<bool>("dfe");
    QTest::addRow("CPll_Kintex7 probe LPM") << MakerIndex("CPll_Kintex7") << int(Gt::Gtx) << 0 << false;
    QTest::addRow("CPll_Kintex7 probe DFE") << MakerIndex("CPll_Kintex7") << int(Gt::Gtx) << 0 << true;
    QTest::addRow("QPll_Kintex7 probe LPM") << MakerIndex("QPll_Kintex7") << int(Gt::Gtx) << 0 << false;
    QTest::addRow("QPll_Kintex7 probe DFE") << MakerIndex("QPll_Kintex7") << int(Gt::Gtx) << 0 << true;
    QTest::addRow("CPll_Virtex7_Gtx user") << MakerIndex("CPll_Virtex7_Gtx") << int(Gt::Gtx) << 1 << false;
    QTest::addRow("QPll_Virtex7_Gtx user") << MakerIndex("QPll_Virtex7_Gtx") << int(Gt::Gtx) << 1 << false;
    QTest::addRow("CPll_Virtex7_Gth user") << MakerIndex("CPll_Virtex7_Gth") << int(Gt::Gth) << 1 << false;
    QTest::addRow("QPll_Virtex7_Gth user") << MakerIndex("QPll_Virtex7_Gth") << int(Gt::Gth) << 1 << false;
    QTest::addRow("CPll_Virtex7_Gth probe side") << MakerIndex("CPll_Virtex7_Gth") << int(Gt::Gth) << 0 << true;
    QTest::addRow("QPll_Artix7 user") << MakerIndex("QPll_Artix7") << int(Gt::Gtp) << 1 << false;
}

// Takes each listed rate of four reference clocks through the whole path: solve, look up codes,
// encode, apply the words to an empty register file, then decode the fields and compare them with
// the solved dividers.
void tst_DrpRoundTrip::roundTrip()
{
    QFETCH(int, maker);
    const Maker make = Makers().at(maker).second;
    QFETCH(int, gt);
    QFETCH(int, userSide);
    QFETCH(bool, dfe);

    CfgDBLinkSettings link;
    // The probe's receiver runs at the full rate, the user's at a folded one.
    link.Downstream()->SetSymLink(userSide == 0);
    // A division of 1 leaves the probe's downstream rate undivided.
    link.Downstream()->SetLinkRateDivision(1);
    std::unique_ptr<PllXil> pll(make(&link));
    pll->SetPackage(QStringLiteral("ffg900"));
    pll->SetSpeedGrade(QStringLiteral("-3"));
    pll->SetUserSide(userSide);
    // Leaves out lane 1, so an encoder that counted enabled lanes instead of using their positions
    // would write to the wrong ones. The list below must name the same lanes.
    pll->SetLanes(QByteArray("\1\0\1\1", 4)); // lanes 0, 2 and 3
    const QList<int> lanes = {0, 2, 3};
    // The GTP keeps its PLL dividers in common register 0x04 with a layout of its own, so it is
    // held apart from the quad layout whatever kind its class reports.
    const bool quad = pll->PllKind() == 1 && gt != int(Gt::Gtp);

    // Counts the sets that were read back, so that the test can't pass by skipping them.
    int checked = 0;
    for (quint64 refClk : {Q_UINT64_C(100000000), Q_UINT64_C(125000000), Q_UINT64_C(156250000),
                           Q_UINT64_C(250000000)}) {
        // Comes before LineRates, which lists the rates for the clock set last.
        pll->SetRefClk(refClk);
        for (quint64 rate : pll->LineRates()) {
            PllSettings s;
            if (pll->SolveDividers(refClk, rate, &s) != 0)
                QFAIL("a listed rate does not solve");
            // The probe's end refuses a pair whose codes or CDR row are not all known; the user's
            // end hands the object out all the same, and only complete sets are loaded here.
            s.PllKind = quint8(pll->PllKind());
            s.Dfe = dfe ? 1 : 0;
            const bool complete = pll->AttributesObject()->Compute(s);
            const PllAttributes *attrs = pll->Attributes(refClk, rate, dfe);
            // Null is expected in one case: an incomplete set at the probe's end.
            QCOMPARE(attrs != nullptr, complete || userSide == 1);
            if (!complete)
                continue;
            QList<quint64> words;
            pll->DrpWritesFor(attrs, &words);
            RegisterFile regs;
            regs.ApplyAll(words);
            for (int i = 0; i < words.size(); ++i) {
                const Word w = Split(words.at(i));
                // A value bit outside the mask would be dropped by the register write and go
                // unnoticed in the fields below, so it is checked on the word itself.
                QCOMPARE(quint16(w.Value & ~w.Mask), quint16(0));
                QCOMPARE(w.Upper, quint64(0));
                // The flag belongs on the last word alone, and on none for the GTP.
                QCOMPARE(w.Flag, gt != int(Gt::Gtp) && i == words.size() - 1);
            }

            if (gt == int(Gt::Gtp)) {
                QVERIFY(regs.Written(4, 0x04, 13, 9) && regs.Written(4, 0x04, 5, 0));
                QCOMPARE(DecodeDivider(regs.Field(4, 0x04, 13, 9)), s.M);
                QCOMPARE(regs.Field(4, 0x04, 7, 7) ? 5 : 4, s.N1);
                QCOMPARE(DecodeDivider(regs.Field(4, 0x04, 5, 0)), s.N2);
            } else if (quad) {
                QCOMPARE(DecodeDivider(regs.Field(4, 0x33, 15, 11)), s.M);
                QCOMPARE(DecodeQpllFbDiv(regs.Field(4, 0x36, 9, 0)), s.N2);
                // The ratio bit is cleared for N2 66 and set for the other feedback dividers.
                QCOMPARE(regs.Field(4, 0x37, 6, 6), s.N2 == 66 ? 0 : 1);
                // These bits share register 0x33 with M in bits 11 to 15. Both fields reading back
                // correctly shows that neither masked write disturbed the other.
                QCOMPARE(regs.Field(4, 0x33, 10, 0), 0x068);
                // The band shows in bit 6 of register 0x32: 0x01C1 for the lower band has it set,
                // 0x0181 for the upper one does not.
                const bool lowerBand = s.Vco <= Q_UINT64_C(8000000000);
                if (gt == int(Gt::Gtx))
                    QCOMPARE(regs.Field(4, 0x32, 6, 6) == 1, lowerBand);
            }
            for (int lane : lanes) {
                // The channel PLL's dividers sit in each lane's own register 0x5E, not in the
                // common block.
                if (gt != int(Gt::Gtp) && !quad) {
                    QVERIFY(regs.Written(lane, 0x5E, 12, 0));
                    QCOMPARE(DecodeDivider(regs.Field(lane, 0x5E, 12, 8)), s.M);
                    QCOMPARE(regs.Field(lane, 0x5E, 7, 7) ? 5 : 4, s.N1);
                    QCOMPARE(DecodeDivider(regs.Field(lane, 0x5E, 6, 0)), s.N2);
                }
                QVERIFY(regs.Written(lane, 0x11, 10, 6) && regs.Written(lane, 0x88, 6, 4)
                        && regs.Written(lane, 0x88, 2, 0));
                // The field holds the divider less one: 125 MHz gives 5, stored as 4. The
                // receiver's copy is in register 0x11, the transmitter's in 0x6A.
                QCOMPARE(regs.Field(lane, 0x11, 10, 6) + 1, Clk25(refClk));
                QCOMPARE(regs.Field(lane, 0x6A, 4, 0) + 1, Clk25(refClk));
                QCOMPARE(DecodeOutDiv(regs.Field(lane, 0x88, 6, 4)), s.TxOutDiv);
                QCOMPARE(DecodeOutDiv(regs.Field(lane, 0x88, 2, 0)), s.RxOutDiv);
                if (gt != int(Gt::Gtp)) {
                    QCOMPARE(regs.Field(lane, 0x11, 13, 11), 4); // 32-bit data
                    QCOMPARE(regs.Field(lane, 0x11, 14, 14), 1);
                    // 72 bits of clock recovery fill registers 0xA8 to 0xAB and the low byte of
                    // 0xAC. The GTH's longer value goes on into 0xAD.
                    QVERIFY(regs.Written(lane, 0xA8, 15, 0) && regs.Written(lane, 0xAC, 7, 0));
                    if (gt == int(Gt::Gtx))
                        QCOMPARE(regs.Field(lane, 0xA8, 15, 0), 0x0020); // every GTX row
                    else
                        QVERIFY(regs.Written(lane, 0xAD, 15, 0));
                    // The band bit of the upper GTX rows is set exactly above 6.6 Gb/s at RXOUT_DIV 1.
                    if (gt == int(Gt::Gtx) && s.RxOutDiv == 1)
                        QCOMPARE(regs.Field(lane, 0xAC, 3, 3) == 1, rate > Q_UINT64_C(6600000000));
                }
            }
            ++checked;
        }
    }
    // Fails if the rate lists were empty or nearly all sets were incomplete, which would otherwise
    // look like success.
    QVERIFY(checked > 10);
}

// Compares the probe's complete word list for one link, bit for bit, so a change in order, mask or
// lane shows up as well as a wrong value.
void tst_DrpRoundTrip::probeWordsAt10G()
{
    CfgDBLinkSettings link;
    link.RefClock()->SetLineRate(Q_INT64_C(10312500000));
    link.Downstream()->SetSymLink(true);
    link.Downstream()->SetLinkRateDivision(4);
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    probe.SetDfe(false);

    const quint64 refClk = probe.SelectRefClock();
    // 103.125 MHz x 100 = 10.3125 GHz, so the quad PLL runs with M 1 and N2 100.
    QCOMPARE(refClk, Q_UINT64_C(103125000));
    const PllAttributes *attrs = probe.PllAttributesFor(refClk, Q_UINT64_C(10312500000));
    QVERIFY(attrs);
    QCOMPARE(probe.PllName(), QStringLiteral("QPLL"));
    QVERIFY(link.Upstream()->ProbeUsesQpll());
    QList<quint64> words;
    probe.ProbeDrpWrites(attrs, Q_UINT64_C(10312500000), &words);

    QList<quint64> expected;
    // The lane counter is 64 bits wide because it is shifted left by 44, which an int could not
    // hold. These four words per lane precede the PLL's words.
    for (quint64 lane = 0; lane < 4; ++lane) {
        expected << (Q_UINT64_C(0x000000290904FFFF) | lane << 44)
                 << (Q_UINT64_C(0x000000997080FFFF) | lane << 44)
                 << (Q_UINT64_C(0x0000009A001EFFFF) | lane << 44)
                 << (Q_UINT64_C(0x0000006B00140017) | lane << 44);
    }
    // Lane 4 is the common block. M 1 is code 16 in bits 11 to 15 (0x8000), 0x0181 selects the
    // upper band, 0x0170 is the code for N2 100, and the last word sets the ratio bit.
    expected << Q_UINT64_C(0x000040338000F800) << Q_UINT64_C(0x000040320181FFFF)
             << Q_UINT64_C(0x00004033006807FF) << Q_UINT64_C(0x00004036017003FF)
             << Q_UINT64_C(0x0000403700400040);
    for (quint64 lane = 0; lane < 4; ++lane) {
        // The clock divider is 103 / 25 rounded up to 5, stored as 4. The transmitter divider is 4
        // (code 2, 0x20) for the downstream division of 4, while the receiver's stays 1. The flag
        // is added on lane 3's final word.
        expected << (Q_UINT64_C(0x0000001161007FC0) | lane << 44)
                 << (Q_UINT64_C(0x0000006A0004001F) | lane << 44)
                 << (Q_UINT64_C(0x0000008800200070) | lane << 44)
                 << (Q_UINT64_C(0x0000008800000007) | lane << 44)
                 << (Q_UINT64_C(0x000000A80020FFFF) | lane << 44)
                 << (Q_UINT64_C(0x000000A91040FFFF) | lane << 44)
                 << (Q_UINT64_C(0x000000AA23FFFFFF) | lane << 44)
                 << (Q_UINT64_C(0x000000AB0000FFFF) | lane << 44)
                 << (Q_UINT64_C(0x000000AC000B00FF) | lane << 44 | (lane == 3 ? quint64(1) << 51 : 0));
    }
    // 4 x 4 + 5 + 4 x 9 = 57. The count and three single words come first, so a failure points at
    // the section that moved before the whole lists are compared.
    QCOMPARE(words.size(), 57);
    QCOMPARE(words.at(0), Q_UINT64_C(0x000000290904FFFF));
    QCOMPARE(words.at(16), Q_UINT64_C(0x000040338000F800));
    QCOMPARE(words.at(56), Q_UINT64_C(0x000830AC000B00FF));
    QCOMPARE(words, expected);
}

// Counts follow from the layout: 5 + 4 x 9 = 41 for the quad PLL and 4 x (3 + 9) = 48 for the
// channel PLL. With no lane enabled the quad PLL still writes its five common words, but none
// carries the flag. An empty mask counts as no lane.
void tst_DrpRoundTrip::laneMasks_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<bool>("quad");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("flaggedLane"); // -1: none
    QTest::newRow("four lanes, quad PLL") << QByteArray(4, 1) << true << 41 << 3;
    QTest::newRow("four lanes, channel PLL") << QByteArray(4, 1) << false << 48 << 3;
    QTest::newRow("lane 1 only") << QByteArray("\0\1\0\0", 4) << false << 12 << 1;
    QTest::newRow("no lane, quad PLL") << QByteArray(4, 0) << true << 5 << -1;
    QTest::newRow("no lane, channel PLL") << QByteArray() << false << 0 << -1;
}

// Encodes one rate for each lane mask and checks the number of words and which lane carries the
// flag.
void tst_DrpRoundTrip::laneMasks()
{
    QFETCH(QByteArray, mask);
    QFETCH(bool, quad);
    QFETCH(int, count);
    QFETCH(int, flaggedLane);
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(false);
    std::unique_ptr<PllXil> pll;
    if (quad)
        pll.reset(new QPll_Kintex7(&link));
    else
        pll.reset(new CPll_Kintex7(&link));
    pll->SetPackage(QStringLiteral("ffg676"));
    pll->SetSpeedGrade(QStringLiteral("-3"));
    pll->SetLanes(mask);
    // Both rates are reachable from 156.25 MHz: x 66 gives 10.3125 Gb/s on the quad PLL, and 4 x 4
    // x 2 gives 5 Gb/s on the channel PLL.
    const quint64 rate = quad ? Q_UINT64_C(10312500000) : Q_UINT64_C(5000000000);
    const PllAttributes *attrs = pll->Attributes(156250000, rate, false);
    QVERIFY(attrs);
    // A marker word placed in the list beforehand. It is taken out again before the count, so that
    // the count covers the new words alone.
    QList<quint64> words = {Q_UINT64_C(0x1234)};
    pll->DrpWritesFor(attrs, &words);
    QCOMPARE(words.takeFirst(), Q_UINT64_C(0x1234)); // appended, nothing removed
    QCOMPARE(words.size(), count);
    int flagged = 0;
    for (quint64 word : qAsConst(words)) {
        const Word w = Split(word);
        if (w.Flag) {
            ++flagged;
            QCOMPARE(w.Lane, flaggedLane);
            // Together with the count of flagged words this places the flag on the final word.
            QCOMPARE(word, words.last());
        }
    }
    QCOMPARE(flagged, flaggedLane < 0 ? 0 : 1);
}

QTEST_GUILESS_MAIN(tst_DrpRoundTrip)
#include "tst_DrpRoundTrip.moc"
