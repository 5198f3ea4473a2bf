// The UltraScale and UltraScale+ PLL classes as the rest of the system meets them: the factory's
// 40 family names, the class tree's cross-links, the GTM channel PLL, facts of the UltraScale
// transceiver guides and data sheets, the DRP words read back, and the user end on a Kintex
// UltraScale+ part.

#include "TransceiverTest.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/attributes/PllAttributes_GthuGtyu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/drp/DrpEnc_Gtyu.h"
#include "devices/transceivers/link/InitInfo_Gth.h"
#include "devices/transceivers/link/InitInfo_Gthu.h"
#include "devices/transceivers/link/InitInfo_Gtp.h"
#include "devices/transceivers/link/InitInfo_Gtx.h"
#include "devices/transceivers/link/InitInfo_Gtmu.h"
#include "devices/transceivers/link/InitInfo_Gtyu.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "devices/transceivers/pll/PllSettings.h"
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
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/DeviceAC_UltraScale.h"
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/QPll_Virtex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/QPll_Virtex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gtm.h"
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"
#include "devices/transceivers/ultrascaleplus/QPll_Artix_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Artix_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Virtex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gty.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

using TransceiverTest::RegisterFile;
using TransceiverTest::Split;

using TransceiverTest::Maker;
using TransceiverTest::MakerOf;

namespace {

// 10.3125 Gb/s in bit/s. It equals 66 x 156.25 MHz, so a quad PLL reaches it from that clock with
// N 66, M 1 and output divider 1.
constexpr quint64 Rate10G = Q_UINT64_C(10312500000);

// The text of typeid is up to the compiler and may be mangled, so it serves only for comparison
// with ClassOf, which takes its text from the same source.
template <class T>
QString ClassName()
{
    return QString::fromLatin1(typeid(T).name());
}

// Gives the exact run-time class of the PLL that the Mgt now holds. A dynamic_cast would also
// accept a subclass, and several of these classes derive from one another, so a wrong pick could
// pass unseen. With no PLL the result is "none", the word the factory rows use for a refused
// build.
QString ClassOf(const Mgt &mgt)
{
    const Pll *pll = mgt.CurrentPll();
    return pll ? QString::fromLatin1(typeid(*pll).name()) : QStringLiteral("none");
}

// One group of family names that share the same four expected classes: channel or quad PLL, for
// GTH or GTY.
struct FamilyRow
{
    QStringList Names;
    QString ChannelGth, ChannelGty, QuadGth, QuadGty;
};

// The expected result of the factory for the 26 UltraScale and UltraScale+ names (4 + 3 + 2 + 9 +
// 7 + 1). The Virtex UltraScale+ group has its GTY classes in the GTH places too, so asking for a
// GTH there must give the GTY class and not a refusal.
QList<FamilyRow> FamilyRows()
{
    return {
        {{"Kintex UltraScale", "Kintex UltraScale ES2", "Kintex UltraScale - Defense-grade",
          "Kintex UltraScale - Space-grade"},
         ClassName<CPll_Kintex_UltraScale_Gth>(), ClassName<CPll_Kintex_UltraScale_Gty>(),
         ClassName<QPll_Kintex_UltraScale_Gth>(), ClassName<QPll_Kintex_UltraScale_Gty>()},
        {{"Virtex UltraScale", "Virtex UltraScale ES1", "Virtex UltraScale ES2"},
         ClassName<CPll_Virtex_UltraScale_Gth>(), ClassName<CPll_Virtex_UltraScale_Gty>(),
         ClassName<QPll_Virtex_UltraScale_Gth>(), ClassName<QPll_Virtex_UltraScale_Gty>()},
        {{"Kintex UltraScale+", "Kintex UltraScale+ - Defense-grade"},
         ClassName<CPll_Kintex_UltraScalePlus_Gth>(), ClassName<CPll_Kintex_UltraScalePlus_Gty>(),
         ClassName<QPll_Kintex_UltraScalePlus_Gth>(), ClassName<QPll_Kintex_UltraScalePlus_Gty>()},
        {{"Virtex UltraScale+", "Virtex UltraScale+ ES1", "Virtex UltraScale+ ES2",
          "Virtex UltraScale+ HBM ES1", "Virtex UltraScale+ HBM", "Virtex UltraScale+ - Defense-grade",
          "Virtex UltraScale+ HBM - Defense-grade", "Virtex UltraScale+ 58G", "Virtex UltraScale+ 58G ES1"},
         ClassName<CPll_Virtex_UltraScalePlus_Gty>(), ClassName<CPll_Virtex_UltraScalePlus_Gty>(),
         ClassName<QPll_Virtex_UltraScalePlus_Gty>(), ClassName<QPll_Virtex_UltraScalePlus_Gty>()},
        {{"Zynq UltraScale+", "Zynq UltraScale+ - Automotive", "Zynq UltraScale+ ES2",
          "Zynq UltraScale+ RFSoC ES1", "Zynq UltraScale+ RFSoC", "Zynq UltraScale+ - Defense-grade",
          "Zynq UltraScale+ RFSoC - Defense-grade"},
         ClassName<CPll_Zynq_UltraScalePlus_Gth>(), ClassName<CPll_Zynq_UltraScalePlus_Gty>(),
         ClassName<QPll_Zynq_UltraScalePlus_Gth>(), ClassName<QPll_Zynq_UltraScalePlus_Gty>()},
        {{"Artix UltraScale+"},
         ClassName<CPll_Artix_UltraScalePlus_Gth>(), ClassName<CPll_Artix_UltraScalePlus_Gty>(),
         ClassName<QPll_Artix_UltraScalePlus_Gth>(), ClassName<QPll_Artix_UltraScalePlus_Gty>()},
    };
}

// Pairs each class name with a function that makes the object for a given link. The tests wrap the
// raw pointer they get in a unique_ptr, so the caller owns it.
const QList<QPair<const char *, Maker>> &AllClasses()
{
    // Built once and kept for the whole run. The data functions store an index into this list and
    // the test functions look it up later, so the order must stay the same between the two.
    static const QList<QPair<const char *, Maker>> classes = {
        {"CPll_Kintex_UltraScale_Gth", MakerOf<CPll_Kintex_UltraScale_Gth>()},
        {"CPll_Kintex_UltraScale_Gty", MakerOf<CPll_Kintex_UltraScale_Gty>()},
        {"CPll_Virtex_UltraScale_Gth", MakerOf<CPll_Virtex_UltraScale_Gth>()},
        {"CPll_Virtex_UltraScale_Gty", MakerOf<CPll_Virtex_UltraScale_Gty>()},
        {"QPll_Kintex_UltraScale_Gth", MakerOf<QPll_Kintex_UltraScale_Gth>()},
        {"QPll_Kintex_UltraScale_Gty", MakerOf<QPll_Kintex_UltraScale_Gty>()},
        {"QPll_Virtex_UltraScale_Gth", MakerOf<QPll_Virtex_UltraScale_Gth>()},
        {"QPll_Virtex_UltraScale_Gty", MakerOf<QPll_Virtex_UltraScale_Gty>()},
        {"CPll_Kintex_UltraScalePlus_Gth", MakerOf<CPll_Kintex_UltraScalePlus_Gth>()},
        {"CPll_Zynq_UltraScalePlus_Gth", MakerOf<CPll_Zynq_UltraScalePlus_Gth>()},
        {"CPll_Kintex_UltraScalePlus_Gty", MakerOf<CPll_Kintex_UltraScalePlus_Gty>()},
        {"CPll_Virtex_UltraScalePlus_Gty", MakerOf<CPll_Virtex_UltraScalePlus_Gty>()},
        {"CPll_Zynq_UltraScalePlus_Gty", MakerOf<CPll_Zynq_UltraScalePlus_Gty>()},
        {"CPll_Artix_UltraScalePlus_Gth", MakerOf<CPll_Artix_UltraScalePlus_Gth>()},
        {"CPll_Artix_UltraScalePlus_Gty", MakerOf<CPll_Artix_UltraScalePlus_Gty>()},
        {"CPll_Virtex_UltraScalePlus_Gtm", MakerOf<CPll_Virtex_UltraScalePlus_Gtm>()},
        {"QPll_Kintex_UltraScalePlus_Gth", MakerOf<QPll_Kintex_UltraScalePlus_Gth>()},
        {"QPll_Zynq_UltraScalePlus_Gth", MakerOf<QPll_Zynq_UltraScalePlus_Gth>()},
        {"QPll_Kintex_UltraScalePlus_Gty", MakerOf<QPll_Kintex_UltraScalePlus_Gty>()},
        {"QPll_Virtex_UltraScalePlus_Gty", MakerOf<QPll_Virtex_UltraScalePlus_Gty>()},
        {"QPll_Zynq_UltraScalePlus_Gty", MakerOf<QPll_Zynq_UltraScalePlus_Gty>()},
        {"QPll_Artix_UltraScalePlus_Gth", MakerOf<QPll_Artix_UltraScalePlus_Gth>()},
        {"QPll_Artix_UltraScalePlus_Gty", MakerOf<QPll_Artix_UltraScalePlus_Gty>()},
    };
    return classes;
}

// The UltraScale DRP encodings: reference-clock dividers 1 -> 16, 2 -> 0, 3 -> 1, 4 -> 2 (5 -> 3
// for the channel PLL's feedback divider), output dividers 2^code.
int DecodeDivider(int code)
{
    // A code outside the table becomes -1, which no divider equals, so the comparison in the test
    // fails. Code 0 is a valid entry that stands for 2, not for an unset divider.
    const QMap<int, int> table = {{16, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}};
    return table.value(code, -1);
}

} // namespace

// The tests go from the outside in and back. The factory tests check which class a family name
// leads to, the next ones check the classes' own facts, and the DRP tests solve dividers, turn
// them into register writes and decode these again. The last test drives everything through
// MgtXilIP and the link settings. Each test builds its own link and PLL objects; what they share
// is the database loaded at the start and the list of AllClasses.
class tst_UltraScaleModels : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the tests. Load returns 0 on success, and a failure here
    // keeps the other tests from running.
    void initTestCase() { QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u); }
    void factory_data();
    void factory();
    void factoryRefusesNearNames();
    void crossLinksAndOwnMembers();
    void gtmChannelPll();
    void guideFacts();
    void tenGigabitOnQpll0_data();
    void tenGigabitOnQpll0();
    void drpRoundTrip_data();
    void drpRoundTrip();
    void userEndOnKintexUltraScalePlus_data();
    void userEndOnKintexUltraScalePlus();
};

// Builds 320 rows: 14 names of the 7 series with 4 transceiver types and 2 PLL kinds (112), and 26
// UltraScale names with the same number of combinations (208). Kind 0 asks for the channel PLL,
// kind 1 for the quad PLL.
void tst_UltraScaleModels::factory_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("gt"); // 0 GTH, 1 GTY, 2 GTM; 3 GTP, 4 GTX, 5 GTH of the 7 series
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // Collects the names of both tables for the count at the end. Being a set, it would come out
    // short if a name stood in two groups.
    QSet<QString> names;
    // The 7-series rows: "Zynq-7000" and its variants stand in the GTP rows and the GTX/GTH rows.
    const struct
    {
        QStringList Names;
        QString Gtp, GtxChannel, GtxQuad, GthChannel, GthQuad;
    } series7[] = {
        {{"Artix-7", "Artix-7 - Low Voltage", "Artix-7 - Automotive", "Artix-7 - Defense-grade"},
         ClassName<QPll_Artix7>(), "none", "none", "none", "none"},
        {{"Zynq-7000", "Zynq-7000 - Automotive", "Zynq-7000 - Defense-grade"},
         ClassName<QPll_Zynq7000_Artix7>(), ClassName<CPll_Zynq7000_Kintex7>(),
         ClassName<QPll_Zynq7000_Kintex7>(), ClassName<CPll_Zynq7000_Kintex7>(),
         ClassName<QPll_Zynq7000_Kintex7>()},
        {{"Kintex-7", "Kintex-7 - Low Voltage", "Kintex-7 - Defense-grade",
          "Kintex-7 - Defense-grade Low Voltage", "Kintex-7 - Automotive"},
         "none", ClassName<CPll_Kintex7>(), ClassName<QPll_Kintex7>(), ClassName<CPll_Kintex7>(),
         ClassName<QPll_Kintex7>()},
        {{"Virtex-7", "Virtex-7 - Defense-grade"},
         "none", ClassName<CPll_Virtex7_Gtx>(), ClassName<QPll_Virtex7_Gtx>(),
         ClassName<CPll_Virtex7_Gth>(), ClassName<QPll_Virtex7_Gth>()},
    };
    for (const auto &row : series7) {
        for (const QString &name : row.Names) {
            names.insert(name);
            for (int kind = 0; kind < 2; ++kind) {
                // The GTP rows expect the same class for both kinds, so the kind must make no
                // difference there.
                QTest::addRow("%s GTP kind %d", qPrintable(name), kind) << name << 3 << kind << row.Gtp;
                QTest::addRow("%s GTX kind %d", qPrintable(name), kind)
                    << name << 4 << kind << (kind ? row.GtxQuad : row.GtxChannel);
                QTest::addRow("%s GTH kind %d", qPrintable(name), kind)
                    << name << 5 << kind << (kind ? row.GthQuad : row.GthChannel);
                // A 7-series name with the UltraScale GTH settings must be refused, although both
                // are called GTH: the type of the InitInfo object counts as well as the family.
                QTest::addRow("%s GTH UltraScale kind %d", qPrintable(name), kind)
                    << name << 0 << kind << QStringLiteral("none");
            }
        }
    }
    for (const FamilyRow &row : FamilyRows()) {
        for (const QString &name : row.Names) {
            names.insert(name);
            // The reverse case: an UltraScale name with the 7-series GTX settings gives no PLL.
            for (int kind = 0; kind < 2; ++kind) {
                QTest::addRow("%s GTX kind %d", qPrintable(name), kind)
                    << name << 4 << kind << QStringLiteral("none");
            }
            for (int gt = 0; gt < 3; ++gt) {
                for (int kind = 0; kind < 2; ++kind) {
                    // Only gt 0 takes the GTH classes, so GTM (gt 2) shares the GTY ones. For
                    // "Virtex UltraScale+ 58G" with GTM and kind 0 the row expects
                    // CPll_Virtex_UltraScalePlus_Gty.
                    const QString expected = kind == 0 ? (gt == 0 ? row.ChannelGth : row.ChannelGty)
                                                       : (gt == 0 ? row.QuadGth : row.QuadGty);
                    QTest::addRow("%s GT%s kind %d", qPrintable(name), gt == 0 ? "H" : gt == 1 ? "Y" : "M", kind)
                        << name << gt << kind << expected;
                }
            }
        }
    }
    // 14 names of the 7 series and 26 of UltraScale. A name added to or dropped from the tables
    // changes the sum and must be matched here.
    QCOMPARE(names.size(), 40);
}

// Runs one row: builds the settings object for the transceiver type, hands it to BuildPll and
// compares the class and the status.
void tst_UltraScaleModels::factory()
{
    QFETCH(QString, family);
    QFETCH(int, gt);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    std::unique_ptr<InitInfo> info;
    // The type of transceiver is told to the factory by the class of the settings object, so each
    // number of the "gt" column needs its own class here.
    switch (gt) {
    case 0: info.reset(new InitInfo_Gthu); break;
    case 1: info.reset(new InitInfo_Gtyu); break;
    case 2: info.reset(new InitInfo_Gtmu); break;
    case 3: info.reset(new InitInfo_Gtp); break;
    case 4: info.reset(new InitInfo_Gtx); break;
    default: info.reset(new InitInfo_Gth); break;
    }
    info->SetFamily(family);
    info->SetPllKind(kind);
    info->SetSpeedGrade(QStringLiteral("-2"));
    // The Mgt gets a pointer to the link. Declaring the link first makes it outlive the Mgt, since
    // locals are destroyed in reverse order.
    CfgDBLinkSettings link;
    MgtXilIP mgt;
    mgt.SetLinkCfg(&link);
    const quint32 status = mgt.BuildPll(info.get());
    QCOMPARE(ClassOf(mgt), expected);
    // Class and status must agree: a refusal gives 0x80010601 and no PLL, a success gives 0 and a
    // PLL. QCOMPARE leaves the function on a mismatch, so the code below reads the PLL only after
    // a build that succeeded.
    QCOMPARE(status, expected == QLatin1String("none") ? 0x80010601u : 0u);
    if (status == 0)
        QCOMPARE(mgt.CurrentPll()->SpeedGrade(), QStringLiteral("-2"));
    // The factory must not hand out the GTM channel PLL for these rows, not even for a GTM
    // request. After a refusal the pointer is null, and the cast of a null pointer is null, so the
    // check holds there too.
    QVERIFY(!dynamic_cast<CPll_Virtex_UltraScalePlus_Gtm *>(mgt.CurrentPll()));
}

// Family names must match to the letter. The samples differ from a real name in case, or by a
// space before or after it.
void tst_UltraScaleModels::factoryRefusesNearNames()
{
    CfgDBLinkSettings link;
    MgtXilIP mgt;
    mgt.SetLinkCfg(&link);
    InitInfo_Gthu info;
    for (const char *name : {"kintex ultrascale+", "Kintex UltraScale+ ", "Kintex Ultrascale",
                             " Artix UltraScale+", "Zynq UltraScale+ RFSoC  "}) {
        // A good build comes before each bad one, so that the Mgt holds a PLL when the refusal
        // comes. The null check afterwards then shows that a failed build also drops the earlier
        // PLL and does not leave the old one in use.
        info.SetFamily(QStringLiteral("Kintex UltraScale+"));
        QCOMPARE(mgt.BuildPll(&info), 0u);
        info.SetFamily(QLatin1String(name));
        QCOMPARE(mgt.BuildPll(&info), 0x80010601u);
        QVERIFY(!mgt.CurrentPll());
    }
}

// Some classes derive from a class of another family and replace parts of it. The plain calls go
// through virtual dispatch to the replacement, while the calls with a class name in front reach
// the member of the base, so both can be compared on one object.
void tst_UltraScaleModels::crossLinksAndOwnMembers()
{
    CfgDBLinkSettings link;
    CPll_Virtex_UltraScale_Gty vusGty(&link);
    // The UltraScale Virtex GTY derives from the UltraScale+ Kintex GTY. Its limits must still be
    // the UltraScale ones, or it would be judged by the figures of the wrong generation.
    QVERIFY(dynamic_cast<CPll_Kintex_UltraScalePlus_Gty *>(&vusGty));
    QVERIFY(dynamic_cast<DeviceAC_UltraScale *>(vusGty.DeviceAc()));
    QVERIFY(dynamic_cast<DrpEnc_Gtyu *>(vusGty.DrpEncoder()));
    QVERIFY(vusGty.AttributesObject() != vusGty.CPll_Kintex_UltraScalePlus_Gty::AttributesObject());
    // The base part of the same object still answers with the UltraScale+ limits. Code that calls
    // the base version by name therefore gets other limits than code that uses the virtual call.
    QVERIFY(dynamic_cast<DeviceAC_UltraScalePlus *>(vusGty.CPll_Kintex_UltraScalePlus_Gty::DeviceAc()));

    // Here the link runs the other way: an UltraScale+ class derives from an UltraScale class and
    // brings its own limits and DRP encoder.
    QPll_Kintex_UltraScalePlus_Gth kuspGth(&link);
    QVERIFY(dynamic_cast<QPll_Kintex_UltraScale_Gth *>(&kuspGth));
    QVERIFY(dynamic_cast<DeviceAC_UltraScalePlus *>(kuspGth.DeviceAc()));
    QVERIFY(kuspGth.DrpEncoder() != kuspGth.QPll_Kintex_UltraScale_Gth::DrpEncoder());
    // Core voltage in millivolts, as it stands without a call to SetCoreVoltage: 900 for this
    // UltraScale+ class and 1000 for the Virtex UltraScale one below.
    QCOMPARE(kuspGth.CoreVoltage(), 900);
    QCOMPARE(kuspGth.FbDivs().size(), 17);

    QPll_Virtex_UltraScale_Gth vusQGth(&link);
    QPll_Virtex_UltraScale_Gty vusQGty(&link);
    QCOMPARE(vusQGth.FbDivs(), (QList<int>{16, 20, 32, 40, 60, 64, 66, 80, 84, 90, 96, 100, 112,
                                           120, 125, 150, 160}));
    // 145 is the number of integers from 16 to 160 (160 - 16 + 1), so the GTY takes the full range
    // where the GTH above has 17 chosen values.
    QCOMPARE(vusQGty.FbDivs().size(), 145);
    QCOMPARE(vusQGty.FbDivs().first(), 16);
    QCOMPARE(vusQGty.FbDivs().last(), 160);
    QVERIFY(vusQGth.AttributesObject() != vusQGth.QPll_Kintex_UltraScale_Gth::AttributesObject());
    QCOMPARE(vusQGth.CoreVoltage(), 1000);

    QPll_Zynq_UltraScalePlus_Gty zusp(&link);
    QCOMPARE(zusp.CoreVoltage(), 900);
    QCOMPARE(zusp.DrpEncoder(), zusp.QPll_Kintex_UltraScalePlus_Gty::DrpEncoder()); // inherited
    // The Kintex UltraScale GTY uses the GTH encoder, unlike the Virtex UltraScale GTY above,
    // which has the GTY one.
    CPll_Kintex_UltraScale_Gty kusGty(&link);
    QVERIFY(dynamic_cast<DrpEnc_Gthu *>(kusGty.DrpEncoder()));
}

// Builds the GTM channel PLL directly, since the factory rows expect other classes for GTM. It
// calls itself CPLL but has the wide feedback range of a quad PLL and no choice in the 4/5 divider
// or the VCO factor.
void tst_UltraScaleModels::gtmChannelPll()
{
    CfgDBLinkSettings link;
    CPll_Virtex_UltraScalePlus_Gtm gtm(&link);
    QCOMPARE(gtm.Name(), QStringLiteral("CPLL"));
    QCOMPARE(gtm.PllKind(), 0);
    // Checked at compile time, because a cast to CPll elsewhere would not find this class even
    // though its kind is 0.
    static_assert(!std::is_base_of<CPll, CPll_Virtex_UltraScalePlus_Gtm>::value,
                  "the GTM channel PLL stands directly on PllXil");
    QCOMPARE(gtm.RefClkDivs(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(gtm.FbDivs().size(), 145);
    QCOMPARE(gtm.FbDiv45s(), QList<int>{1});
    QCOMPARE(gtm.VcoFactors(), QList<int>{1});
    QCOMPARE(gtm.OutDivsFor(), (QList<int>{1, 2}));
    gtm.SetSpeedGrade(QStringLiteral("-2"));
    // 25.78125 Gb/s at D 1 runs the VCO at 12.890625 GHz: 156.25 MHz with N 165 is out of the
    // list, 322.265625 MHz x 40 is in.
    PllSettings s;
    QCOMPARE(gtm.SolveDividers(322265625, Q_UINT64_C(25781250000), &s), 0);
    QCOMPARE(s.Vco, Q_UINT64_C(12890625000));
    // Compares the product and not N and M themselves, because 40/1, 80/2, 120/3 and 160/4 all
    // give the same VCO. The LL suffix is needed: 40 x 322265625 is about 12.9 billion, too large
    // for a 32-bit int.
    QCOMPARE(s.N2 * 322265625LL / s.M, 12890625000LL);
    // The upper limit for -2 is included: 28.21 Gb/s passes and one bit/s more is refused.
    QVERIFY(gtm.IsLineRateSupported(Q_UINT64_C(28210000000)));
    QVERIFY(!gtm.IsLineRateSupported(Q_UINT64_C(28210000001)));
}

// Holds the limits against published figures. The same min and max are filled again by each query,
// so every query is followed at once by its comparison.
void tst_UltraScaleModels::guideFacts()
{
    CfgDBLinkSettings link;
    quint64 min = 0, max = 0;
    // CPLL VCO 2.0 to 6.25 GHz (-2, -3).
    for (const char *grade : {"-2", "-3"}) {
        CPll_Kintex_UltraScalePlus_Gth cpll(&link);
        cpll.SetSpeedGrade(QLatin1String(grade));
        cpll.VcoRange(&min, &max);
        QCOMPARE(min, Q_UINT64_C(2000000000));
        QCOMPARE(max, Q_UINT64_C(6250000000));
    }
    // QPLL0 9.8 to 16.375 GHz, QPLL1 8.0 to 13.0 GHz.
    QPll_Kintex_UltraScalePlus_Gth qpll(&link);
    qpll.SetSpeedGrade(QStringLiteral("-3"));
    // The index selects which of the two QPLLs the range query answers for, so it has to be set
    // before VcoRange.
    qpll.SetQpllIndex(0);
    qpll.VcoRange(&min, &max);
    QCOMPARE(min, Q_UINT64_C(9800000000));
    QCOMPARE(max, Q_UINT64_C(16375000000));
    qpll.SetQpllIndex(1);
    qpll.VcoRange(&min, &max);
    QCOMPARE(min, Q_UINT64_C(8000000000));
    QCOMPARE(max, Q_UINT64_C(13000000000));
    // Kintex UltraScale+ GTH at 0.90 V, -3: the QPLL0 rows of the data sheet.
    qpll.SetQpllIndex(0);
    // Each row is the VCO range divided by the output divider. The maxima are rounded to 0.1 Mb/s
    // as printed: 16.375 GHz / 4 is 4.09375 Gb/s, and the row says 4.0938. A plain division in the
    // class would miss these values.
    const quint64 rows[5][2] = {{9800000000, 16375000000}, {4900000000, 8187500000},
                                {2450000000, 4093800000},  {1225000000, 2046900000},
                                {612500000, 1023400000}};
    const int ds[] = {1, 2, 4, 8, 16};
    for (int i = 0; i < 5; ++i) {
        qpll.LineRateRange(&min, &max, ds[i]);
        QCOMPARE(min, rows[i][0]);
        QCOMPARE(max, rows[i][1]);
    }
    // At 0.72 V, -1: D 1 up to 10.3125 Gb/s.
    qpll.SetSpeedGrade(QStringLiteral("-1"));
    // Voltage and speed grade limit the rate together, and both must be set before the query. The
    // QPLL index is still 0 here.
    qpll.SetCoreVoltage(720);
    qpll.LineRateRange(&min, &max, 1);
    QCOMPARE(max, Q_UINT64_C(10312500000));
}

// Picks six quad PLL classes by name and stores their index in AllClasses. Only QPll classes may
// be added, because the test casts the object to QPll without a check.
void tst_UltraScaleModels::tenGigabitOnQpll0_data()
{
    QTest::addColumn<int>("cls");
    for (const char *name : {"QPll_Kintex_UltraScale_Gth", "QPll_Kintex_UltraScale_Gty",
                             "QPll_Kintex_UltraScalePlus_Gth", "QPll_Kintex_UltraScalePlus_Gty",
                             "QPll_Virtex_UltraScalePlus_Gty", "QPll_Zynq_UltraScalePlus_Gth"}) {
        for (int i = 0; i < AllClasses().size(); ++i) {
            if (qstrcmp(AllClasses().at(i).first, name) == 0)
                QTest::newRow(name) << i;
        }
    }
}

// Follows one known rate through the solver, the attributes and the DRP words, and compares the
// fields with numbers worked out by hand.
void tst_UltraScaleModels::tenGigabitOnQpll0()
{
    QFETCH(int, cls);
    CfgDBLinkSettings link;
    std::unique_ptr<PllXil> pll(AllClasses().at(cls).second(&link));
    pll->SetSpeedGrade(QStringLiteral("-2"));
    pll->SetUserSide(1);
    // One byte with the value 1: a single lane, lane 0, is in use.
    pll->SetLanes(QByteArray(1, 1));
    PllSettings s;
    QCOMPARE(pll->SolveDividers(156250000, Rate10G, &s), 0);
    // 156.25 MHz x 66 / 1 gives a VCO of 10.3125 GHz. That lies within the ranges of both QPLLs in
    // guideFacts (9.8 to 16.375 and 8.0 to 13.0 GHz), so the check of the index below pins down
    // that QPLL0 is preferred.
    QCOMPARE(s.N2, 66);
    QCOMPARE(s.M, 1);
    QCOMPARE(s.TxOutDiv, 1);
    QCOMPARE(static_cast<QPll *>(pll.get())->QpllIndex(), 0);
    // The DRP map of the guide: QPLL0_FBDIV at 0x14 [7:0] = N - 2, QPLL0_REFCLK_DIV at 0x18
    // [11:7], TXOUT_DIV at 0x7C [10:8], RXOUT_DIV at 0x63 [2:0].
    const PllAttributes *attrs = pll->Attributes(156250000, Rate10G, false);
    QVERIFY(attrs);
    QList<quint64> words;
    pll->DrpWritesFor(attrs, &words);
    RegisterFile regs;
    regs.ApplyAll(words);
    // The first argument picks the register block: 4 is the one shared by the quad, 0 to 3 are the
    // lanes. N 66 is stored as 66 - 2 = 64, and M 1 as code 16.
    QCOMPARE(regs.Field(4, 0x14, 7, 0), 64);
    QCOMPARE(regs.Field(4, 0x18, 11, 7), 16);
    // Output dividers are stored as powers of two: code 0 is 1, code 3 is 8.
    QCOMPARE(regs.Field(0, 0x7C, 10, 8), 0);
    QCOMPARE(regs.Field(0, 0x63, 2, 0), 3); // the receiver folded to 8
}

void tst_UltraScaleModels::drpRoundTrip_data()
{
    QTest::addColumn<int>("cls");
    for (int i = 0; i < AllClasses().size(); ++i)
        QTest::newRow(AllClasses().at(i).first) << i;
}

// For every class, solves a sample of the rates it offers at three clocks, and checks that the
// registers decode to the dividers the solver gave. An error in the solver alone would not show
// here; a mismatch between solver and encoder does.
void tst_UltraScaleModels::drpRoundTrip()
{
    QFETCH(int, cls);
    CfgDBLinkSettings link;
    // Set before the PLL is made. With it off, the test can demand that the receiver's divider in
    // the registers equals the solved one; tenGigabitOnQpll0 leaves the setting alone and reads 8.
    link.Downstream()->SetSymLink(false);
    std::unique_ptr<PllXil> pll(AllClasses().at(cls).second(&link));
    pll->SetSpeedGrade(QStringLiteral("-2"));
    pll->SetUserSide(1);
    // The length must be given, because the third byte is zero and would otherwise end the string.
    // Lanes 0, 1 and 3 are in use and lane 2 is off; the list below must name the same lanes.
    pll->SetLanes(QByteArray("\1\1\0\1", 4));
    const QList<int> lanes = {0, 1, 3};
    // Null for the channel PLLs, the GTM one included, and this decides below which registers are
    // read.
    auto *qpll = dynamic_cast<QPll *>(pll.get());
    int checked = 0;
    for (quint64 refClk : {Q_UINT64_C(100000000), Q_UINT64_C(156250000), Q_UINT64_C(322265625)}) {
        pll->SetRefClk(refClk);
        const QList<quint64> rates = pll->LineRates();
        // Takes a spread of the list instead of all of it: 200 rates give a step of 5 and so 40
        // samples. Below 40 rates the division gives 0, and qMax keeps the step at 1 so that the
        // loop moves on.
        for (int r = 0; r < rates.size(); r += qMax(1, rates.size() / 40)) {
            const quint64 rate = rates.at(r);
            PllSettings s;
            QCOMPARE(pll->SolveDividers(refClk, rate, &s), 0);
            // Compute works from the settings alone, so the kind is filled in before the call.
            s.PllKind = quint8(pll->PllKind());
            // Tells whether the attributes could be worked out in full. A quad PLL must always
            // manage it; for a channel PLL a false result only leaves out the check of N1 and N2
            // below.
            const bool complete = pll->AttributesObject()->Compute(s);
            const PllAttributes *attrs = pll->Attributes(refClk, rate, false);
            QVERIFY(attrs);
            QList<quint64> words;
            pll->DrpWritesFor(attrs, &words);
            RegisterFile regs;
            regs.ApplyAll(words);
            for (quint64 word : qAsConst(words)) {
                const auto w = Split(word);
                // A word must not carry value bits outside its own mask. The cast is needed
                // because ~ widens the 16-bit mask to int.
                QCOMPARE(quint16(w.Value & ~w.Mask), quint16(0));
                QVERIFY(!w.Flag);
            }
            if (qpll) {
                // The registers of QPLL1 lie 0x40 above those of QPLL0, so its feedback divider is
                // at 0x54 and its reference divider at 0x58. The index is read after solving, for
                // each rate anew.
                const int base = qpll->QpllIndex() == 0 ? 0x00 : 0x40;
                QCOMPARE(DecodeDivider(regs.Field(4, 0x18 + base, 11, 7)), s.M);
                QCOMPARE(regs.Field(4, 0x14 + base, 7, 0) + 2, s.N2);
                QVERIFY(complete);
            } else {
                // A channel PLL has its own registers in each lane, so each lane in use must hold
                // the same dividers.
                for (int lane : lanes) {
                    QCOMPARE(DecodeDivider(regs.Field(lane, 0x2A, 15, 11)), s.M);
                    if (complete) {
                        // N1 takes a single bit, 1 for 5 and 0 for 4. N2 shares the register and
                        // fills the seven bits below it.
                        QCOMPARE(regs.Field(lane, 0x28, 7, 7) ? 5 : 4, s.N1);
                        QCOMPARE(DecodeDivider(regs.Field(lane, 0x28, 6, 0)), s.N2);
                    }
                }
            }
            for (int lane : lanes) {
                QCOMPARE(1 << regs.Field(lane, 0x7C, 10, 8), s.TxOutDiv);
                QCOMPARE(1 << regs.Field(lane, 0x63, 2, 0), s.RxOutDiv);
                // Clock in whole MHz divided by 25 and rounded up: 100 gives 4, 156.25 gives 180 /
                // 25 = 7, and 322.265625 gives 346 / 25 = 13. Both registers hold this number less
                // one.
                const int clk25 = int((refClk / 1000000 + 24) / 25);
                QCOMPARE(regs.Field(lane, 0x6D, 7, 3) + 1, clk25);
                QCOMPARE(regs.Field(lane, 0x7A, 15, 11) + 1, clk25);
            }
            ++checked;
        }
    }
    // A class that offered no rates would run through the loops without one comparison, so a
    // minimum number of checked rates is demanded.
    QVERIFY(checked > 5);
}

void tst_UltraScaleModels::userEndOnKintexUltraScalePlus_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("GTH") << "GTH";
    QTest::newRow("GTY") << "GTY";
}

// Works only through the link settings and MgtXilIP, for each way of choosing the PLL: 0 lets both
// kinds take part, 1 is the channel PLL, 2 the quad PLL.
void tst_UltraScaleModels::userEndOnKintexUltraScalePlus()
{
    QFETCH(QString, type);
    CfgDBLinkSettings link;
    // Looks the part up by name, which relies on the database loaded in initTestCase.
    QCOMPARE(link.Fpga()->SetPart(QStringLiteral("xcku5p-ffvb676-2-e")), 0u);
    link.Fpga()->SetFamily(QStringLiteral("Kintex UltraScale+"));
    link.Upstream()->SetMgtType(type);
    link.Upstream()->SetEnableMGT(0, true);
    link.RefClock()->SetFrequency(156250000);
    MgtXilIP ip;
    ip.SetLinkCfg(&link);

    QList<quint64> lists[3];
    for (int choice = 0; choice < 3; ++choice) {
        link.RefClock()->SetXilPllType(choice);
        // Set on purpose to the opposite of the choice: true for the channel PLL, false for the
        // quad PLL. If LineRates switched the flag for its work and left it so, the comparison
        // below would notice.
        link.Upstream()->SetIpUsesQpll(choice == 1);
        lists[choice] = ip.LineRates();
        QCOMPARE(link.Upstream()->IpUsesQpll(), choice == 1); // restored
        QVERIFY(!lists[choice].isEmpty());
        // Strictly falling order also proves that no rate stands twice, which matters for the
        // union of the two lists.
        for (int i = 1; i < lists[choice].size(); ++i)
            QVERIFY(lists[choice].at(i - 1) > lists[choice].at(i));
        // Called for its effect on the flag. Unlike LineRates, it leaves the flag at the kind it
        // used last, which is the quad PLL for choices 0 and 2, and PllName then follows the flag.
        ip.RefClocksForLineRate(Rate10G);
        QCOMPARE(link.Upstream()->IpUsesQpll(), choice != 1); // the kind used last
        QCOMPARE(ip.PllName(), choice == 1 ? QStringLiteral("CPLL") : QStringLiteral("QPLL"));
    }
    // The union is the channel PLL's list merged with the quad PLL's.
    QList<quint64> merged = lists[1];
    // Adds only the rates that the channel PLL lacks, then sorts from high to low, so that the
    // result can be compared with the list of choice 0 item by item.
    for (quint64 rate : lists[2]) {
        if (!merged.contains(rate))
            merged << rate;
    }
    std::sort(merged.begin(), merged.end(), std::greater<quint64>());
    QCOMPARE(lists[0], merged);
    QVERIFY(lists[2].contains(Rate10G));
    QVERIFY(lists[1] != lists[2]);
    // No channel PLL set reaches 10.3125 Gb/s from 156.25 MHz (it would need N1 x N2 / M = 33).
    QVERIFY(!lists[1].contains(Rate10G));
    quint64 min = 0, max = 0;
    // Asked while choice 2 is still set, so the range of 60 to 650 MHz is the one seen with the
    // quad PLL selected.
    ip.RefClockRange(&min, &max);
    QCOMPARE(min, Q_UINT64_C(60000000));
    QCOMPARE(max, Q_UINT64_C(650000000));
}

// Supplies a main without a GUI. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_UltraScaleModels)
#include "tst_UltraScaleModels.moc"
