// The two ends' transceiver models: what their queries answer, which PLL kind they leave in the
// link settings, the PLL factory's table, and that a device without a model answers nothing.

#include "TransceiverTest.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/InitInfo_Gth.h"
#include "devices/transceivers/link/InitInfo_Gthu.h"
#include "devices/transceivers/link/InitInfo_Gtmu.h"
#include "devices/transceivers/link/InitInfo_Gtp.h"
#include "devices/transceivers/link/InitInfo_Gtx.h"
#include "devices/transceivers/link/InitInfo_Gtyu.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/MgtAltIP.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "devices/transceivers/link/MgtXilProbe.h"
#include "devices/transceivers/pll/DeviceAC.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/pll/QPll.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <memory>
#include <typeinfo>

using TransceiverTest::Split;

namespace {

// 10.3125 Gb/s is the rate only the quad PLL can serve in these tests, while 5 Gb/s below is
// solved by both PLL kinds. Checks that tell the two kinds apart rest on this pair, so changing
// either value changes what those checks prove.
constexpr quint64 Rate10G = Q_UINT64_C(10312500000);
constexpr quint64 Rate5G = Q_UINT64_C(5000000000);
// A clock search without a result answers this value and not 0. Zero is what a PLL model reports
// as long as no clock was set in it, so the two states stay distinguishable in selectRefClock().
constexpr quint64 NoClock = MgtXilProbe::NoRefClock;

// A probe whose clock candidates are given, to drive the pick alone.
class CandidateProbe : public MgtXilProbe
{
public:
    // Returned as it is, in the order given and whatever rate is asked for, so the order of the
    // rows in pickRefClock_data() is the order the pick sees.
    QList<quint64> Candidates;
    QList<quint64> RefClocksForLineRate(quint64) override { return Candidates; }
};

// Gives the exact dynamic class of the model an end holds now, or "none" when it holds no model.
// Unlike a dynamic_cast check, this does not accept a subclass in place of its base, which matters
// where several device families have closely related PLL classes.
QString ClassOf(const Mgt &mgt)
{
    const Pll *pll = mgt.CurrentPll();
    if (!pll)
        return QStringLiteral("none");
    // The demangled names are not portable: compare against the known classes by type.
    return QString::fromLatin1(typeid(*pll).name());
}

// Counterpart of ClassOf() for the expected side. Both go through typeid().name(), so the strings
// are equal exactly when the types are, whatever spelling the compiler uses for them.
template <class T>
QString ClassName()
{
    return QString::fromLatin1(typeid(T).name());
}

// A Kintex-7 part in a flip-chip package, speed grade -2, unless another part is named.
void SetUserFpga(CfgDBLinkSettings *link, const QString &family, const QString &type,
                 const QString &part = QStringLiteral("xc7k325tffg900-2"))
{
    // The part goes first and the family after it, so the family named by the caller is the one
    // that stands. Tests use this to combine the default Kintex-7 part with families that do not
    // belong to it, even unknown ones.
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->Fpga()->SetFamily(family);
    link->Upstream()->SetMgtType(type);
    for (int lane = 0; lane < 4; ++lane)
        link->Upstream()->SetEnableMGT(lane, true);
}

} // namespace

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

// Qt Test runs the private slots in the order of their declaration and feeds each test from the
// slot of the same name ending in _data, if there is one. The tests build their own link settings
// and models, so what they share is only the FPGA database loaded at the start and the one
// LinkTransceivers instance that holder() uses.
class tst_LinkTransceivers : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the tests. If the database does not load, Qt Test skips the test functions
    // altogether, so a missing file shows up as one failure here and not as many failed part
    // lookups later.
    void initTestCase() { QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u); }
    void probeClockListMergesBothKindsAndLeavesTheQuadPll();
    void probeQueriesRestoreTheKind_data();
    void probeQueriesRestoreTheKind();
    void probeRanges();
    void pickRefClock_data();
    void pickRefClock();
    void selectRefClock();
    void probeLaneWords_data();
    void probeLaneWords();
    void probeAttributesFallBackToTheQuadPll();
    void pllSettingsStoresTheKind();
    void factory_data();
    void factory();
    void factoryReusesAndReplaces();
    void unknownDeviceDropsTheModel();
    void userEndHonoursThePllChoice_data();
    void userEndHonoursThePllChoice();
    void userEndTypesAndDescription();
    void zevodEnd();
    void holder();
};

// RefClocksForLineRate() tries both PLL kinds and returns one merged list. Unlike the queries in
// probeQueriesRestoreTheKind(), it does not put the kind back: the probe is left on the quad PLL,
// and SelectRefClock(), which searches through it, inherits this effect.
void tst_LinkTransceivers::probeClockListMergesBothKindsAndLeavesTheQuadPll()
{
    CfgDBLinkSettings link;
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);

    for (quint64 rate : {Rate10G, Rate5G}) {
        // Set back to the channel PLL on each pass, so that the quad kind found after the call can
        // only come from the call itself and not from the pass before.
        link.Upstream()->SetProbeUsesQpll(false);
        const QList<quint64> clocks = probe.RefClocksForLineRate(rate);
        QVERIFY(link.Upstream()->ProbeUsesQpll());
        QCOMPARE(probe.PllName(), QStringLiteral("QPLL"));
        // Strictly ascending also means free of duplicates. At 5 Gb/s, 156.25 MHz is a solution of
        // both kinds (2 x 4 x 4 on the channel PLL, 64 / 2 on the quad PLL) and must still be
        // listed once.
        for (int i = 1; i < clocks.size(); ++i)
            QVERIFY(clocks.at(i - 1) < clocks.at(i));
        QVERIFY(clocks.contains(156250000)); // QPLL: N 66 at 10.3125, N 64 at 5.0 (upper band, D 2)
        if (rate == Rate5G)
            QVERIFY(clocks.contains(100000000)); // CPLL: N1 5, N2 5
    }
}

// Rows cross the starting kind with rates that one kind, both kinds or neither can serve. "channel
// kind, quad rate" is the telling one: the answer is yes although the current kind cannot do it,
// so the query has to switch kinds and then switch back.
void tst_LinkTransceivers::probeQueriesRestoreTheKind_data()
{
    QTest::addColumn<bool>("quad");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<bool>("supported");
    QTest::newRow("channel kind, channel rate") << false << Rate5G << true;
    QTest::newRow("quad kind, channel rate") << true << Rate5G << true;
    QTest::newRow("channel kind, quad rate") << false << Rate10G << true;
    QTest::newRow("channel kind, 13 Gb/s") << false << Q_UINT64_C(13000000000) << false;
    QTest::newRow("quad kind, 13 Gb/s") << true << Q_UINT64_C(13000000000) << false;
}

void tst_LinkTransceivers::probeQueriesRestoreTheKind()
{
    QFETCH(bool, quad);
    QFETCH(quint64, rate);
    QFETCH(bool, supported);
    CfgDBLinkSettings link;
    link.Upstream()->SetProbeUsesQpll(quad);
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    QCOMPARE(probe.IsLineRateSupported(rate), supported);
    // The kind is checked in the link settings and, through PllName(), on the model. Restoring
    // only one of them would leave the probe describing a PLL other than the one the settings
    // name.
    QCOMPARE(link.Upstream()->ProbeUsesQpll(), quad);
    QCOMPARE(probe.PllName(), quad ? QStringLiteral("QPLL") : QStringLiteral("CPLL"));

    // The rate must be set before SelectRefClock(), which reads it from the link settings. The
    // clock it chooses, 10312.5 MHz / 100 = 103.125 MHz, is then the one LineRates() works from
    // below.
    link.RefClock()->SetLineRate(qint64(Rate10G));
    QCOMPARE(probe.SelectRefClock(), Q_UINT64_C(103125000));
    // Needed again because SelectRefClock() has left the quad kind behind. Without it the rows
    // that start on the channel PLL would not test whether LineRates() restores the kind.
    link.Upstream()->SetProbeUsesQpll(quad);
    const QList<quint64> rates = probe.LineRates();
    QCOMPARE(link.Upstream()->ProbeUsesQpll(), quad);
    QVERIFY(rates.contains(Rate10G));                 // quad PLL, N 100
    QVERIFY(rates.contains(Q_UINT64_C(4125000000)));  // channel PLL only: N1 4, N2 5, D 1
    QCOMPARE(rates.first(), Q_UINT64_C(10312500000)); // nothing higher within 12.5 Gb/s
    // The rates run from high to low, the opposite of the clock list, and again without duplicates
    // although two PLL kinds contribute to them.
    for (int i = 1; i < rates.size(); ++i)
        QVERIFY(rates.at(i - 1) > rates.at(i));
}

void tst_LinkTransceivers::probeRanges()
{
    CfgDBLinkSettings link;
    MgtXilProbe probe;
    quint64 min = 1, max = 1;
    probe.RefClockRange(&min, &max); // no link settings yet: still a model of the probe's part
    probe.SetLinkCfg(&link);
    // Asked a second time so that the range is also checked with link settings attached; the first
    // call only has to get by without them.
    probe.RefClockRange(&min, &max);
    QCOMPARE(min, Q_UINT64_C(60000000));
    QCOMPARE(max, Q_UINT64_C(700000000));
    QCOMPARE(probe.QpllIndex(), 0);
    QCOMPARE(probe.PllQpllIndex(), 0);
}

void tst_LinkTransceivers::pickRefClock_data()
{
    QTest::addColumn<QList<quint64>>("candidates");
    QTest::addColumn<quint64>("picked");
    QTest::newRow("first above 100 MHz") << QList<quint64>{62500000, 125000000, 156250000, 312500000} << Q_UINT64_C(125000000);
    QTest::newRow("none above 100 MHz") << QList<quint64>{62500000, 312500000} << Q_UINT64_C(62500000);
    QTest::newRow("outside the oscillator") << QList<quint64>{5000000, 300000000} << NoClock;
    QTest::newRow("100 MHz is not above") << QList<quint64>{100000000, 156250000} << Q_UINT64_C(156250000);
    QTest::newRow("280 MHz never counts") << QList<quint64>{280000000} << NoClock;
    QTest::newRow("10 MHz never counts") << QList<quint64>{10000000, 10000001} << Q_UINT64_C(10000001);
    QTest::newRow("just below 280 MHz") << QList<quint64>{279999999} << Q_UINT64_C(279999999);
    QTest::newRow("nothing") << QList<quint64>{} << NoClock;
}

void tst_LinkTransceivers::pickRefClock()
{
    QFETCH(QList<quint64>, candidates);
    QFETCH(quint64, picked);
    CfgDBLinkSettings link;
    CandidateProbe probe;
    probe.SetLinkCfg(&link);
    probe.Candidates = candidates;
    // The rate passed here has no influence, since CandidateProbe ignores it. A wrong result
    // therefore points to the pick and not to the PLL search.
    QCOMPARE(probe.PickRefClock(Rate10G), picked);
}

// Follows one probe through a failed choice and then a successful one. The failure is remembered
// as NoRefClock by the probe but kept out of its PLL model; the success has to replace both, so
// the order of the two halves matters.
void tst_LinkTransceivers::selectRefClock()
{
    CfgDBLinkSettings link;
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);

    link.RefClock()->SetLineRate(Q_INT64_C(20000000000)); // no candidate
    QCOMPARE(probe.SelectRefClock(), NoClock);
    QCOMPARE(probe.RefClk(), NoClock);
    QCOMPARE(probe.PllName(), QStringLiteral("QPLL")); // left by the candidate search
    QCOMPARE(probe.CurrentPll()->RefClk(), Q_UINT64_C(0)); // not rebuilt from -1

    link.RefClock()->SetLineRate(Q_INT64_C(5000000000));
    const quint64 f = probe.SelectRefClock();
    // These are the open bounds of the pick. 5 Gb/s has candidates above 100 MHz, 156.25 MHz among
    // them, so the fallback to a slower clock must not be used here.
    QVERIFY(f > 100000000 && f < 280000000);
    QCOMPARE(probe.RefClk(), f);
    QCOMPARE(probe.CurrentPll()->RefClk(), f); // rebuilt from the chosen clock
}

// In these rows the first three values change with the DFE setting, and the fourth with the
// symmetric link. Without that link the division has no effect: 8 would give about 1.29 Gb/s, yet
// the value stays 0x0002. With it, 10.3125 / 2 = 5.16 Gb/s lies below 6.6 and gives 0x0014, while
// 10.3125 / 1 lies above and gives 0x0016. A division of 0 gives the same value as the low rate.
void tst_LinkTransceivers::probeLaneWords_data()
{
    QTest::addColumn<bool>("dfe");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<qint64>("linkRate");
    QTest::addColumn<int>("division");
    QTest::addColumn<QList<quint16>>("values");
    const qint64 link10 = Q_INT64_C(10312500000);
    QTest::newRow("LPM 10.3125, no symmetric link") << false << Rate10G << false << link10 << 8 << QList<quint16>{0x0904, 0x7080, 0x001E, 0x0002};
    QTest::newRow("DFE 6.6 exactly") << true << Q_UINT64_C(6600000000) << false << link10 << 8 << QList<quint16>{0x0954, 0x8480, 0x0001, 0x0002};
    QTest::newRow("symmetric, downstream below 6.6") << false << Rate10G << true << link10 << 2 << QList<quint16>{0x0904, 0x7080, 0x001E, 0x0014};
    QTest::newRow("symmetric, downstream above 6.6") << false << Rate10G << true << link10 << 1 << QList<quint16>{0x0904, 0x7080, 0x001E, 0x0016};
    QTest::newRow("symmetric, division 0") << false << Rate10G << true << link10 << 0 << QList<quint16>{0x0904, 0x7080, 0x001E, 0x0014};
}

void tst_LinkTransceivers::probeLaneWords()
{
    QFETCH(bool, dfe);
    QFETCH(quint64, rate);
    QFETCH(bool, symLink);
    QFETCH(qint64, linkRate);
    QFETCH(int, division);
    QFETCH(QList<quint16>, values);
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(symLink);
    link.Downstream()->SetLinkRateDivision(division);
    link.RefClock()->SetLineRate(linkRate);
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    probe.SetDfe(dfe);
    QList<quint64> words;
    probe.ProbeDrpWrites(nullptr, rate, &words); // no divider set: the lane words only
    // Four registers for each of four lanes. The words are grouped by lane, which is why i / 4
    // below is the lane and i % 4 the position within the address, mask and value tables.
    QCOMPARE(words.size(), 16);
    const quint16 addresses[] = {0x029, 0x099, 0x09A, 0x06B};
    // Only the last register is written in part. Mask 0x0017 covers bits 0, 1, 2 and 4, and the
    // values expected there (0x0002, 0x0014, 0x0016) stay within it. A new value with a bit
    // outside the mask would need a wider mask as well.
    const quint16 masks[] = {0xFFFF, 0xFFFF, 0xFFFF, 0x0017};
    for (int i = 0; i < 16; ++i) {
        const auto w = Split(words.at(i));
        QCOMPARE(w.Lane, i / 4);
        QCOMPARE(w.Address, addresses[i % 4]);
        QCOMPARE(w.Mask, masks[i % 4]);
        QCOMPARE(w.Value, values.at(i % 4));
        QVERIFY(!w.Flag);
    }
}

void tst_LinkTransceivers::probeAttributesFallBackToTheQuadPll()
{
    // 1.6 Gb/s from 100 MHz solves on the channel PLL with RXOUT_DIV 2, a rate no clock-recovery
    // row of that divider covers (its band starts above 1.6): the quad PLL serves it instead.
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(true);
    link.Downstream()->SetLinkRateDivision(4);
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    // Starts on the channel PLL on purpose. PllSettings() solves with the current kind, so the
    // divider 2 checked next is the channel PLL's, and the quad kind seen after PllAttributesFor()
    // is proof of the switch.
    link.Upstream()->SetProbeUsesQpll(false);
    PllSettings s;
    QCOMPARE(probe.PllSettings(100000000, 1600000000, &s), 0);
    QCOMPARE(s.RxOutDiv, 2);
    const auto *attrs =
        dynamic_cast<const PllAttributes_Gtx *>(probe.PllAttributesFor(100000000, 1600000000));
    QVERIFY(attrs);
    QVERIFY(link.Upstream()->ProbeUsesQpll());
    // The code is the power of two of the divider: 100 MHz x 64 / 4 = 1.6 Gb/s, and 4 is 2 to the
    // power 2. The channel PLL's divider 2 would have given code 1.
    QCOMPARE(attrs->RxOutDivCode, quint16(2)); // RXOUT_DIV 4 on the quad PLL
    QCOMPARE(attrs->RxCdrWords[1], quint16(0x4010));

    // Nothing solves: null, and the kind is the last one tried.
    QVERIFY(probe.PllAttributesFor(100000000, Q_UINT64_C(13000000000)) == nullptr);
    QVERIFY(link.Upstream()->ProbeUsesQpll());
}

// PllSettings() records which kind it tried even when it returns -1, so a caller can read PllKind
// after a failure. It stays with the kind set in the link and does not try the other one.
void tst_LinkTransceivers::pllSettingsStoresTheKind()
{
    CfgDBLinkSettings link;
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    link.Upstream()->SetProbeUsesQpll(true);
    PllSettings s;
    QCOMPARE(probe.PllSettings(100000000, Q_UINT64_C(13000000000), &s), -1);
    QCOMPARE(int(s.PllKind), 1);
    link.Upstream()->SetProbeUsesQpll(false);
    QCOMPARE(probe.PllSettings(100000000, Rate5G, &s), 0);
    QCOMPARE(int(s.PllKind), 0);
}

// The class depends on the transceiver type, the family and the kind together. A suffix such as "
// - Automotive" is accepted, but the case must match and a stray trailing blank is refused. Kind 2
// selects a quad PLL just as 1 does, and GTP gets its quad PLL class even for kind 0.
void tst_LinkTransceivers::factory_data()
{
    QTest::addColumn<int>("gt"); // 0 base, 1 GTP, 2 GTX/GTH base, 3 GTX, 4 GTH, 5 GTHU, 6 GTYU, 7 GTMU
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("probe, channel") << 2 << "Kintex-7" << 0 << ClassName<CPll_Kintex7>();
    QTest::newRow("probe, quad") << 2 << "Kintex-7" << 1 << ClassName<QPll_Kintex7>();
    QTest::newRow("Kintex-7 LV GTX quad") << 3 << "Kintex-7 - Low Voltage" << 1 << ClassName<QPll_Kintex7>();
    QTest::newRow("Kintex-7 automotive GTH channel") << 4 << "Kintex-7 - Automotive" << 0 << ClassName<CPll_Kintex7>();
    QTest::newRow("Virtex-7 GTH channel") << 4 << "Virtex-7" << 0 << ClassName<CPll_Virtex7_Gth>();
    QTest::newRow("Virtex-7 GTX channel") << 3 << "Virtex-7 - Defense-grade" << 0 << ClassName<CPll_Virtex7_Gtx>();
    QTest::newRow("Virtex-7 GTH quad") << 4 << "Virtex-7" << 1 << ClassName<QPll_Virtex7_Gth>();
    QTest::newRow("Virtex-7 GTX quad") << 3 << "Virtex-7" << 2 << ClassName<QPll_Virtex7_Gtx>();
    QTest::newRow("Zynq-7000 GTX channel") << 3 << "Zynq-7000" << 0 << ClassName<CPll_Zynq7000_Kintex7>();
    QTest::newRow("Zynq-7000 GTX quad") << 3 << "Zynq-7000 - Automotive" << 1 << ClassName<QPll_Zynq7000_Kintex7>();
    QTest::newRow("Zynq-7000 GTP") << 1 << "Zynq-7000" << 0 << ClassName<QPll_Zynq7000_Artix7>();
    QTest::newRow("Artix-7 GTP channel kind") << 1 << "Artix-7 - Defense-grade" << 0 << ClassName<QPll_Artix7>();
    QTest::newRow("Artix-7 as GTX") << 3 << "Artix-7" << 0 << "none";
    QTest::newRow("Kintex-7 as GTP") << 1 << "Kintex-7" << 1 << "none";
    QTest::newRow("lower case") << 3 << "kintex-7" << 0 << "none";
    QTest::newRow("trailing blank") << 3 << "Kintex-7 " << 0 << "none";
    QTest::newRow("base description") << 0 << "Kintex-7" << 0 << "none";
    QTest::newRow("UltraScale family as GTX") << 3 << "Kintex UltraScale" << 0 << "none";
    QTest::newRow("7-series family as UltraScale GTH") << 5 << "Kintex-7" << 0 << "none";
}

void tst_LinkTransceivers::factory()
{
    QFETCH(int, gt);
    QFETCH(QString, family);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    std::unique_ptr<InitInfo> info;
    switch (gt) {
    case 0: info.reset(new InitInfo); break;
    case 1: info.reset(new InitInfo_Gtp); break;
    case 2: info.reset(new InitInfo_GtxGth); break;
    case 3: info.reset(new InitInfo_Gtx); break;
    case 4: info.reset(new InitInfo_Gth); break;
    case 5: info.reset(new InitInfo_Gthu); break;
    case 6: info.reset(new InitInfo_Gtyu); break;
    default: info.reset(new InitInfo_Gtmu); break;
    }
    info->SetFamily(family);
    // The kind comes from the description here, not from the link settings, which are left at
    // their defaults in this test.
    info->SetPllKind(kind);
    // This value and those set after it play no part in the expected class. They are read back
    // from the model further down to show that BuildPll() hands them on.
    info->SetPackage(QStringLiteral("ffg900"));
    info->SetSpeedGrade(QStringLiteral("-2"));
    info->SetLanes(QByteArray(2, 1));
    info->SetRefClk(125000000);
    info->SetUserSide(1);

    CfgDBLinkSettings link;
    MgtXilIP mgt;
    mgt.SetLinkCfg(&link);
    // A model of another device is there first: a description without a class drops it.
    InitInfo_Gtx before;
    before.SetFamily(QStringLiteral("Virtex-7"));
    QCOMPARE(mgt.BuildPll(&before), 0u);
    QVERIFY(mgt.CurrentPll());

    const quint32 status = mgt.BuildPll(info.get());
    QCOMPARE(ClassOf(mgt), expected);
    // Having no class for a description is reported through this status, and the earlier Virtex-7
    // model must be gone as well. A model that stayed would go on answering for a device that is
    // no longer there.
    QCOMPARE(status, expected == QLatin1String("none") ? 0x80010601u : 0u);
    if (Pll *pll = mgt.CurrentPll()) {
        QCOMPARE(pll->Package(), QStringLiteral("ffg900"));
        QCOMPARE(pll->SpeedGrade(), QStringLiteral("-2"));
        QCOMPARE(pll->Lanes(), QByteArray(2, 1));
        QCOMPARE(pll->RefClk(), Q_UINT64_C(125000000));
        QCOMPARE(pll->UserSide(), 1);
        // In millivolts, and taken from the family text: 900 for a "Low Voltage" family and 1000
        // for the other rows.
        QCOMPARE(pll->CoreVoltage(), family.contains(QLatin1String("Low Voltage")) ? 900 : 1000);
    }
    // A null description counts as an unknown device: same status, and the model is dropped.
    QVERIFY(mgt.BuildPll(nullptr) == 0x80010601u);
    QVERIFY(!mgt.CurrentPll());
}

// Building again for the same class must keep the object, because the QPLL number chosen on it
// would be lost with a new one. Only the properties that come from the description are refreshed.
void tst_LinkTransceivers::factoryReusesAndReplaces()
{
    CfgDBLinkSettings link;
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    InitInfo_GtxGth info;
    info.SetFamily(QStringLiteral("Kintex-7"));
    info.SetPllKind(1);
    link.Upstream()->SetProbeUsesQpll(true);
    QCOMPARE(probe.BuildPll(&info), 0u);
    auto *qpll = dynamic_cast<QPll *>(probe.CurrentPll());
    QVERIFY(qpll);
    // The index counts from 0 and the number from 1, so index 1 reads back as QpllNumber() 2.
    qpll->SetQpllIndex(1);
    QCOMPARE(probe.BuildPll(&info), 0u);
    QCOMPARE(probe.CurrentPll(), static_cast<Pll *>(qpll)); // reused, with its number
    QCOMPARE(qpll->QpllNumber(), 2);
    QCOMPARE(probe.QpllIndex(), 1);
    QCOMPARE(probe.PllQpllIndex(), 0); // the GTX quad PLL class answers 0
    // The description still asks for kind 1, so the quad PLL object remains in place. What changes
    // is the kind in the link settings, and that alone makes BuildPll() put the number back to 1.
    link.Upstream()->SetProbeUsesQpll(false);
    QCOMPARE(probe.BuildPll(&info), 0u);
    QCOMPARE(qpll->QpllNumber(), 1); // the end's kind is the channel PLL: QPLL0

    // Another class of the same kind replaces the model.
    MgtXilIP ip;
    ip.SetLinkCfg(&link);
    InitInfo_Gtp gtp;
    gtp.SetFamily(QStringLiteral("Zynq-7000"));
    ip.BuildPll(&gtp);
    QCOMPARE(ClassOf(ip), ClassName<QPll_Zynq7000_Artix7>());
    gtp.SetFamily(QStringLiteral("Artix-7 - Low Voltage"));
    ip.BuildPll(&gtp);
    QCOMPARE(ClassOf(ip), ClassName<QPll_Artix7>());
    QCOMPARE(ip.CurrentPll()->CoreVoltage(), 900);
    gtp.SetFamily(QStringLiteral("Artix-7"));
    ip.BuildPll(&gtp);
    QCOMPARE(ip.CurrentPll()->CoreVoltage(), 1000); // reused, supply of the new part
}

// The queries are expected to notice a change of family in the link settings on their own; the
// test calls neither CreatePll() nor UpdatePll(). For a family without a model each of them must
// give an empty or zero answer and not that of the previous device.
void tst_LinkTransceivers::unknownDeviceDropsTheModel()
{
    CfgDBLinkSettings link;
    SetUserFpga(&link, QStringLiteral("Kintex-7"), QStringLiteral("GTX"));
    link.RefClock()->SetFrequency(156250000);
    MgtXilIP ip;
    ip.SetLinkCfg(&link);
    QVERIFY(ip.IsLineRateSupported(Rate10G));
    QVERIFY(!ip.LineRates().isEmpty());

    // A family the factory does not know, and one the description does not cover.
    for (const QString &family : {QStringLiteral("Kintex-7 "), QStringLiteral("Arria 10")}) {
        SetUserFpga(&link, family, QStringLiteral("GTX"));
        QVERIFY(ip.LineRates().isEmpty());
        QVERIFY(!ip.IsLineRateSupported(Rate10G));
        QVERIFY(ip.RefClocksForLineRate(Rate10G).isEmpty());
        // Starts at 1 so that the zeros expected below prove that the call wrote them. A call that
        // returned early without touching its arguments would fail here.
        quint64 min = 1, max = 1;
        ip.RefClockRange(&min, &max);
        QCOMPARE(min, Q_UINT64_C(0));
        QCOMPARE(max, Q_UINT64_C(0));
        QVERIFY(ip.PllAttributesFor(156250000, Rate10G) == nullptr);
        QList<quint64> words;
        ip.DrpWrites(nullptr, &words);
        QVERIFY(words.isEmpty());
        QCOMPARE(ip.PllName(), QString());
        PllSettings s;
        QCOMPARE(ip.PllSettings(156250000, Rate10G, &s), -1);
    }
    // Back to a known device: answered at once, without a query to build the model first.
    SetUserFpga(&link, QStringLiteral("Kintex-7"), QStringLiteral("GTX"));
    QVERIFY(ip.IsLineRateSupported(Rate10G));
}

// All rates are measured at 156.25 MHz. 10.3125 Gb/s is 66 times the clock, a quad PLL factor.
// 4.6875 Gb/s is 30 times, which the channel PLL reaches as 2 x 5 x 3 and the quad PLL cannot. A
// kindAfterClocks of -1 means that the kind is not checked, as no PLL kind belongs to an unknown
// choice.
void tst_LinkTransceivers::userEndHonoursThePllChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("at5G");    // the channel PLL's rate (and the quad PLL's)
    QTest::addColumn<bool>("at10G");   // the quad PLL's only
    QTest::addColumn<bool>("at4687M"); // the channel PLL's only
    QTest::addColumn<int>("kindAfterClocks");
    QTest::newRow("automatic") << 0 << true << true << true << 1;
    QTest::newRow("channel PLL only") << 1 << true << false << true << 0;
    QTest::newRow("quad PLL only") << 2 << true << true << false << 1;
    QTest::newRow("unknown choice") << 3 << false << false << false << -1;
}

void tst_LinkTransceivers::userEndHonoursThePllChoice()
{
    QFETCH(int, choice);
    QFETCH(bool, at5G);
    QFETCH(bool, at10G);
    QFETCH(bool, at4687M);
    QFETCH(int, kindAfterClocks);
    CfgDBLinkSettings link;
    SetUserFpga(&link, QStringLiteral("Kintex-7"), QStringLiteral("GTX"));
    link.Fpga()->SetFamily(QStringLiteral("Kintex-7"));
    link.RefClock()->SetFrequency(156250000);
    link.RefClock()->SetXilPllType(choice);
    MgtXilIP ip;
    ip.SetLinkCfg(&link);

    // The answers must not depend on the kind that happens to be set, so each choice is run from
    // both. The kind has to be set anew in each pass because RefClocksForLineRate() and
    // PllAttributesFor() may leave another one.
    for (bool startQuad : {false, true}) {
        link.Upstream()->SetIpUsesQpll(startQuad);
        QCOMPARE(ip.IsLineRateSupported(Rate5G), at5G);
        QCOMPARE(ip.IsLineRateSupported(Rate10G), at10G);
        QCOMPARE(ip.IsLineRateSupported(Q_UINT64_C(4687500000)), at4687M);
        QCOMPARE(link.Upstream()->IpUsesQpll(), startQuad);
        const QList<quint64> rates = ip.LineRates();
        QCOMPARE(link.Upstream()->IpUsesQpll(), startQuad);
        // Left out for the unknown choice: LineRates() then still lists rates, although
        // IsLineRateSupported() refuses them. The check after the loop covers that case.
        if (choice <= 2) {
            QCOMPARE(rates.contains(Rate10G), at10G);
            QCOMPARE(rates.contains(Q_UINT64_C(4687500000)), at4687M);
        }
        const QList<quint64> clocks = ip.RefClocksForLineRate(Rate10G);
        QCOMPARE(!clocks.isEmpty(), at10G);
        if (kindAfterClocks >= 0)
            QCOMPARE(link.Upstream()->IpUsesQpll(), kindAfterClocks == 1);
        const PllAttributes *attrs = ip.PllAttributesFor(156250000, Rate10G);
        QCOMPARE(attrs != nullptr, at10G);
    }
    if (choice == 3)
        QVERIFY(!ip.LineRates().isEmpty()); // the list of the model as it stands
}

// Works through CreatePll(), where the description is made from the link settings, while factory()
// hands one in directly. The same end is used for all cases, so the first "none" follows a real
// model and shows that it is dropped.
void tst_LinkTransceivers::userEndTypesAndDescription()
{
    CfgDBLinkSettings link;
    link.RefClock()->SetFrequency(125000000);
    MgtXilIP ip;
    ip.SetLinkCfg(&link);
    const struct
    {
        const char *Family;
        const char *Type;
        bool Quad;
        QString Expected;
    } cases[] = {
        {"Artix-7", "GTP", false, ClassName<QPll_Artix7>()}, // GTP: quad PLL whatever the kind
        {"Virtex-7", "GTH", false, ClassName<CPll_Virtex7_Gth>()},
        {"Virtex-7", "GTX", true, ClassName<QPll_Virtex7_Gtx>()},
        {"Virtex-7", "gtx", true, QStringLiteral("none")},
        {"Kintex UltraScale", "GTX", false, QStringLiteral("none")},
        {"Cyclone 10", "GX", false, QStringLiteral("none")},
    };
    for (const auto &c : cases) {
        SetUserFpga(&link, QLatin1String(c.Family), QLatin1String(c.Type));
        link.Upstream()->SetIpUsesQpll(c.Quad);
        // Returns 0 also for the cases that end without a model. Success here does not mean that
        // CurrentPll() is set, hence the test for null below.
        QCOMPARE(ip.CreatePll(), 0);
        QCOMPARE(ClassOf(ip), c.Expected);
        if (ip.CurrentPll()) {
            QCOMPARE(ip.CurrentPll()->RefClk(), Q_UINT64_C(125000000));
            QCOMPARE(ip.CurrentPll()->Lanes(), link.Upstream()->EnableMGTs());
            QCOMPARE(ip.CurrentPll()->UserSide(), 1);
        }
    }
}

// The family name alone decides whether this end has a model, and again the case must match:
// "arria 10" is unknown. Expected ranges of 0 to 0 mark the families without a model, and the
// other answers follow from that.
void tst_LinkTransceivers::zevodEnd()
{
    CfgDBLinkSettings link;
    link.RefClock()->SetFrequency(100000000);
    MgtAltIP ip;
    ip.SetLinkCfg(&link);
    const struct
    {
        const char *Family;
        quint64 Min;
        quint64 Max;
    } cases[] = {
        {"Arria 10", 30000000, 800000000},
        {"Stratix 10", 29000000, 800000000},
        {"Cyclone 10", 30000000, 800000000},
        {"Kintex-7", 0, 0},
        {"arria 10", 0, 0},
    };
    for (const auto &c : cases) {
        link.Fpga()->SetFamily(QLatin1String(c.Family));
        quint64 min = 1, max = 1;
        ip.RefClockRange(&min, &max);
        QCOMPARE(min, c.Min);
        QCOMPARE(max, c.Max);
        const bool known = c.Max != 0;
        QCOMPARE(ip.PllName(), known ? QStringLiteral("fPLL") : QString());
        QCOMPARE(ip.IsLineRateSupported(Rate10G), known);
        QCOMPARE(ip.LineRates().isEmpty(), !known);
        QCOMPARE(ip.RefClocksForLineRate(Rate10G).isEmpty(), !known);
    }
    // The loop ended on an unknown family, so there is no model at this point. LineRates() builds
    // it for Arria 10, which is why that call must come before the pointer is taken. The count of
    // 318 holds for the 100 MHz clock set at the top.
    link.Fpga()->SetFamily(QStringLiteral("Arria 10"));
    QCOMPARE(ip.LineRates().size(), 318);
    Pll *pll = ip.CurrentPll();
    link.RefClock()->SetFrequency(125000000);
    ip.UpdatePll();
    QCOMPARE(ip.CurrentPll(), pll); // the same family keeps its model
    QCOMPARE(pll->RefClk(), Q_UINT64_C(125000000));
}

// Link settings given to the holder must reach both of its ends. The instance is shared by the
// whole process, so what is set here would outlast the test.
void tst_LinkTransceivers::holder()
{
    LinkTransceivers &links = LinkTransceivers::Instance();
    QCOMPARE(&LinkTransceivers::Instance(), &links);
    QVERIFY(dynamic_cast<MgtAltIP *>(links.Ip()));
    QVERIFY(!links.Probe().Dfe());
    CfgDBLinkSettings link;
    links.SetLinkCfg(&link);
    QCOMPARE(links.Probe().LinkSettings(), &link);
    QCOMPARE(links.Ip()->LinkSettings(), &link);
    // Detaches both ends before the local link settings are destroyed. The instance lives on after
    // this function and would otherwise keep a pointer to an object that is gone.
    links.SetLinkCfg(nullptr);
}

// Runs with a core application only, so no display is needed. The .moc include below is required
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_LinkTransceivers)
#include "tst_LinkTransceivers.moc"
