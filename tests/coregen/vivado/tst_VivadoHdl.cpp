/*
 * Runs the Vivado HDL generation step on real files and checks what it leaves behind. A test fills
 * a project with link settings, binds it to a step, unpacks the source archive into a temporary
 * folder and then calls one sub-step or the whole run. It judges the result by the returned
 * status, the recorded messages and the names or text of the files in the source folder.
 * Extraction has to come first, because the sub-steps delete, trim or fill the unpacked sources,
 * and a filled template is consumed. Steps that only work on files get a null shell; the wrapper
 * attributes and the whole run get a ShellIntf.
 */
#include "coregen/vivado/IPGenVhdlXil.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "foundation/app/AppPersistentSettings.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "support/OutsideTools.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "vendortool/shell/ShellIntf.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString ToolFolder = QStringLiteral(VEL_SOURCE_DIR "/tools/standins/quartus/bin64");
const QString Fixtures = QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/coregen/vivado");

// Holds plain pointers to string literals, so a Part can be copied or built in place without
// owning anything. The text has to be Latin-1, since the users wrap it in QLatin1String.
struct Part
{
    const char *family;
    const char *part;
    const char *type;
};
const Part Kintex7{"Kintex-7", "xc7k70tfbg484-2", "GTX"};
const Part KintexU{"Kintex UltraScale", "xcku040-ffva1156-2-e", "GTH"};

// One capture unit; 125 MHz reference clock and 5 Gb/s on lane 0 with the downstream link on it.
void MakeProject(CfgDB &project, const Part &part)
{
    // A QCOMPARE that fails in this helper normally returns from the helper alone: the test is
    // marked as failed, but its caller carries on with a half-filled project.
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(QLatin1String(part.family));
    QCOMPARE(link->Fpga()->SetPart(QLatin1String(part.part)), 0u);
    link->Upstream()->SetMgtType(QLatin1String(part.type));
    link->Downstream()->SetMgtType(QLatin1String(part.type));
    link->Downstream()->SetLinkType(1);
    link->Downstream()->SetSymLink(true);
    link->Downstream()->SetLinkRateDivision(1);
    // Both directions are set for each lane from 0 to 5, so the result does not depend on which
    // lanes a new project enables.
    for (int l = 0; l < 6; ++l) {
        link->Upstream()->SetEnableMGT(l, l == 0);
        link->Downstream()->SetEnableMGT(l, l == 0);
    }
    // The frequency is in hertz and the line rate in bits per second. 5000000000 does not fit in
    // 32 bits, hence the LL suffix here and in the data tables.
    link->RefClock()->SetFrequency(125000000);
    link->RefClock()->SetLineRate(5000000000LL);
    CfgDBCaptureUnits *units = project.CoreInsertion()->CaptureUnits();
    // Clearing first leaves exactly one unit whatever a new project starts with; the line counts
    // in wrapperAttributes() rely on that.
    units->RemoveAllCaptureUnits();
    units->AddCaptureUnit(true);
}

// A step whose divider set is given, for VCOs the model never yields.
class FixedPllStep : public IPGenVhdlXil
{
public:
    using IPGenVhdlXil::IPGenVhdlXil;
    // Must be filled before the step is run. Fields a test leaves alone keep what PllSettings
    // gives them by default.
    PllSettings fixed;
    // Replaces the search for dividers by a copy of the given set and reports success, so the code
    // after it has to judge the VCO by itself.
    int SolvePll(PllSettings *settings) override
    {
        *settings = fixed;
        return 0;
    }
};

// The work folder with the unpacked Xilinx archive, a project and the Xilinx model of its part.
struct Unpacked
{
    // Members are destroyed in reverse order, so the model goes before the project whose link
    // settings it was given, and the folder goes last. Tests declare the step after this object,
    // so the step is gone before any of them.
    QTemporaryDir dir;
    CfgDB project;
    MgtXilIP model;
    StepRecorder recorder;
    QString Src() const { return dir.path() + QStringLiteral("/src"); }
    // Call once, before any sub-step. Tests may still change the project afterwards: the step and
    // the model see the new values, which is how noDividerSet() turns a solvable link into an
    // unsolvable one.
    void Bind(IPGenVhdlXil &step, const Part &part)
    {
        // Sets the line rate, reference clock and GT types to the common defaults, so a test that
        // needs others has to set them after Bind().
        MakeProject(project, part);
        model.SetLinkCfg(project.CoreInsertion()->LinkSettings());
        // Connected before the archive is unpacked, so messages from the extraction are recorded
        // as well.
        IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
        step.SetConfiguration(&project);
        step.SetTransceiverModel(&model);
        step.SetOutputFolder(dir.path());
        QCOMPARE(step.ExtractTemplates(QLatin1String(IPGenVhdl::VivadoArchive)), 0u);
    }
    // Keeps the texts of type 2 lines in the order they came. Tests use the list both to compare
    // exact error texts and to explain a failed status.
    QStringList Errors() const
    {
        QStringList errors;
        for (const auto &line : recorder.lines) {
            if (line.type == 2)
                errors << line.text;
        }
        return errors;
    }
};

} // namespace

// The Vivado edition's HDL configuration against the stand-in shell: the sources kept per part
// and GT type, the transceiver packages and their faults, the channel trimming, the wrapper
// attributes and the project's add_files answer.
class TestVivadoHdl : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs once, init() runs before each data
    // row, and a slot ending in _data fills the table for its namesake.
    void initTestCase();
    void init();
    void keptSources_data();
    void keptSources();
    void keptSourcesFollowThePllTheLinkTakes_data();
    void keptSourcesFollowThePllTheLinkTakes();
    void missingSource();
    void transceiverPackage();
    void clockDivideRatio_data();
    void clockDivideRatio();
    void refClockSelect_data();
    void refClockSelect();
    void gtxQpllBands_data();
    void gtxQpllBands();
    void noDividerSet();
    void zeroWidthRefused();
    void ultraScaleGtWrapper();
    void trimChannel_data();
    void trimChannel();
    void wrapperAttributes_data();
    void wrapperAttributes();
    void addFiles_data();
    void addFiles();
    void packagesAnalyse();
};

void TestVivadoHdl::initTestCase()
{
    // The database is one shared instance, so a single load serves the whole run. If this check
    // fails, Qt Test does not run the test functions.
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
}

void TestVivadoHdl::init()
{
    AppPersistentSettings().setValue("Quartus/Path", ToolFolder);
    // The variables belong to the process and would outlast the row that set them. The addFiles()
    // row with the default answer sets nothing and relies on this reset.
    qunsetenv("VELDRIX_STANDIN_ADD_FILES");
    qunsetenv("VELDRIX_STANDIN_VIVADO_VERSION");
    LayOutStepIds(0, false);
}

void TestVivadoHdl::keptSources_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("qpll");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<QStringList>("kept");

    // Fits only the 8 Gb/s rows, because it holds the 64-bit encoder and the transmit buffer. The
    // 5 Gb/s rows keep vdr_pkt_encoder.vhd and no transmit buffer, so they spell out their lists.
    const QStringList s7Common{"gt_refclk.vhd", "user_clock_pll.vhd", "startup_clock.vhd", "gt_link.vhd", "gt_link_ctrl.vhd",
                               "gt_reset_ctrl.vhd", "vdr_tx_buffer.vhd", "vdr_pkt_encoder_64.vhd"};
    // On the channel PLL no shared_pll source stays. The names ending in _x are templates, still
    // unfilled at this point.
    QTest::newRow("Kintex-7 GTX, channel PLL, 8 Gb/s")
        << "Kintex-7" << "xc7k70tfbg484-2" << "GTX" << false << qint64(8000000000LL)
        << (s7Common + QStringList{"gt_rx_tx_gtx.vhd", "gt_family_pkg_gtx_x.vhd"});
    // The quad PLL adds two files to the GTX set: the shared PLL itself and its reset controller.
    QTest::newRow("Kintex-7 GTX, quad PLL, 5 Gb/s")
        << "Kintex-7" << "xc7k70tfbg484-2" << "GTX" << true << qint64(5000000000LL)
        << QStringList{"gt_refclk.vhd", "user_clock_pll.vhd", "startup_clock.vhd", "gt_link.vhd", "gt_link_ctrl.vhd",
                       "gt_reset_ctrl.vhd", "vdr_pkt_encoder.vhd", "gt_rx_tx_gtx.vhd", "gt_family_pkg_gtx_x.vhd",
                       "shared_pll_gtx.vhd", "shared_pll_reset_ctrl.vhd"};
    // GTP keeps the shared PLL sources although the quad PLL flag is false, and it also needs the
    // receive reset sequence.
    QTest::newRow("Artix-7 GTP, 5 Gb/s")
        << "Artix-7" << "xc7a35tcsg324-2" << "GTP" << false << qint64(5000000000LL)
        << QStringList{"gt_refclk.vhd", "user_clock_pll.vhd", "startup_clock.vhd", "gt_link.vhd", "gt_link_ctrl.vhd",
                       "gt_reset_ctrl.vhd", "vdr_pkt_encoder.vhd", "gt_rx_tx_gtp.vhd", "gt_family_pkg_gtp_x.vhd",
                       "gt_rx_reset_seq.vhd", "shared_pll_gtp.vhd", "shared_pll_reset_ctrl.vhd"};
    QTest::newRow("Virtex-7 GTH keeps the receive reset sequence")
        << "Virtex-7" << "xc7vx485tffg1761-2" << "GTH" << false << qint64(8000000000LL)
        << (s7Common + QStringList{"gt_rx_tx_gth.vhd", "gt_family_pkg_gth_x.vhd", "gt_rx_reset_seq.vhd"});
    // UltraScale parts use the _u variants and the GT wrapper template in place of the gt_link,
    // gt_rx_tx and family package sources.
    QTest::newRow("Kintex UltraScale GTH, 8 Gb/s")
        << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "GTH" << false << qint64(8000000000LL)
        << QStringList{"gt_refclk_u.vhd", "user_clock_u.vhd", "startup_clock_u.vhd", "vdr_gt_wrapper_x.vhd",
                       "vdr_pkt_encoder_64.vhd"};
    // UltraScale+ has its own reference clock source but shares user_clock_u.vhd, and it keeps no
    // startup clock. The quad PLL adds only the reset controller here.
    QTest::newRow("Kintex UltraScale+ GTY, quad PLL, 5 Gb/s")
        << "Kintex UltraScale+" << "xcku5p-ffvb676-1-e" << "GTY" << true << qint64(5000000000LL)
        << QStringList{"gt_refclk_up.vhd", "user_clock_u.vhd", "vdr_gt_wrapper_x.vhd", "vdr_pkt_encoder.vhd",
                       "shared_pll_reset_ctrl.vhd"};
}

// The transceiver-related sources that remain after both deletions, exactly.
void TestVivadoHdl::keptSources()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, type);
    QFETCH(bool, qpll);
    QFETCH(qint64, lineRate);
    QFETCH(QStringList, kept);
    QTemporaryDir dir;
    CfgDB project;
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(family);
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->Upstream()->SetMgtType(type);
    // No PLL is solved in this test, so the flag is set by hand and the deletions take it as it
    // stands.
    link->Upstream()->SetIpUsesQpll(qpll);
    link->RefClock()->SetLineRate(lineRate);
    IPGenVhdlXil step(nullptr);
    step.SetConfiguration(&project);
    step.SetOutputFolder(dir.path());
    QCOMPARE(step.ExtractTemplates(QLatin1String(IPGenVhdl::VivadoArchive)), 0u);
    // The order matters for the expected lists: they describe the folder after the unused sources
    // and then the leftovers are gone.
    QCOMPARE(step.RemoveUnusedSources(), 0u);
    QCOMPARE(step.RemoveLeftoverSources(), 0u);
    // Limits the comparison to transceiver sources. A new source whose name matches none of these
    // patterns would go unnoticed, so extend the list along with the archive.
    static const QStringList related{"gt_refclk*", "user_clock*", "startup_clock*", "gt_link*", "gt_reset_ctrl*",
                                     "gt_rx_tx_*", "gt_family_pkg_*", "gt_rx_reset_seq*", "shared_pll*",
                                     "vdr_tx_buffer*", "vdr_pkt_encoder*", "vdr_gt_wrapper*"};
    const QStringList left = QDir(step.SourceFolder()).entryList(related, QDir::Files);
    // Comparing sets ignores the directory order but still fails on a missing file as well as on
    // one too many.
    QCOMPARE(QSet<QString>(left.cbegin(), left.cend()), QSet<QString>(kept.cbegin(), kept.cend()));
}

void TestVivadoHdl::keptSourcesFollowThePllTheLinkTakes_data()
{
    QTest::addColumn<qint64>("refClock");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<bool>("before"); // what the project held about the PLL before the run
    QTest::addColumn<bool>("shared"); // the link takes the shared quad PLL
    // In both rows the held value is the opposite of the expected one, so a step that trusted the
    // project would fail each of them.
    QTest::newRow("10.3125 Gb/s needs the quad PLL, the project held the channel's")
        << qint64(156250000) << qint64(10312500000LL) << false << true;
    QTest::newRow("5 Gb/s on the channel's PLL, the project held the quad PLL")
        << qint64(125000000) << qint64(5000000000LL) << true << false;
}

// The core's sources are made for the PLL that the link takes, settled before any source is
// dropped, not for what an earlier run left in the project: the package's choice of the shared
// PLL and the shared PLL's sources agree.
void TestVivadoHdl::keptSourcesFollowThePllTheLinkTakes()
{
    QFETCH(qint64, refClock);
    QFETCH(qint64, lineRate);
    QFETCH(bool, before);
    QFETCH(bool, shared);
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    // A flip-chip package: its GTX lanes run up to 10.3125 Gb/s.
    u.Bind(step, Part{"Kintex-7", "xc7k325tffg900-2", "GTX"});
    CfgDBLinkSettings *link = u.project.CoreInsertion()->LinkSettings();
    // With type 0 the two rows end on different PLLs, so the choice follows from the clock and
    // rate. trimChannel() uses 1 and 2 to fix the channel or the quad PLL.
    link->RefClock()->SetXilPllType(0);
    link->RefClock()->SetFrequency(refClock);
    link->RefClock()->SetLineRate(lineRate);
    // Set after Bind() and just before the run, to stand for the stale value of an earlier run.
    link->Upstream()->SetIpUsesQpll(before);
    const quint32 status = step.MakeSources();
    QVERIFY2(status == 0 && u.Errors().isEmpty(), qPrintable(u.Errors().join('\n')));
    const QByteArray package = TestFiles::Read(u.Src() + "/gt_pkg.vhd");
    // The search text includes the column padding of the template, so realigning the package there
    // breaks this check.
    QVERIFY(package.contains(QByteArray("c_USE_SHARED_PLL      : natural range 0 to 1 := ") + (shared ? "1;" : "0;")));
    // Both files must exist when the shared PLL is taken and both must be absent otherwise; the
    // file name is printed on failure.
    for (const char *file : {"shared_pll_gtx.vhd", "shared_pll_reset_ctrl.vhd"})
        QVERIFY2(QFile::exists(u.Src() + '/' + file) == shared, file);
}

void TestVivadoHdl::missingSource()
{
    QTemporaryDir dir;
    CfgDB project;
    MakeProject(project, Kintex7);
    IPGenVhdlXil step(nullptr);
    step.SetConfiguration(&project);
    step.SetOutputFolder(dir.path());
    QCOMPARE(step.ExtractTemplates(QLatin1String(IPGenVhdl::VivadoArchive)), 0u);
    // The UltraScale+ source is one that a Kintex-7 project drops. Its absence makes the deletion
    // fail, so the step insists on finding even the files it is about to remove.
    QVERIFY(QFile::remove(step.SourceFolder() + QStringLiteral("/gt_refclk_up.vhd")));
    QCOMPARE(step.RemoveUnusedSources(), IPGenVhdlXil::SelectSourcesFailed);
}

// 125 MHz and 5 Gb/s on a 7-series part with 32-bit widths.
void TestVivadoHdl::transceiverPackage()
{
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    u.Bind(step, Kintex7);
    QCOMPARE(step.FillTransceiverPackage(), 0u);
    // 125 MHz divided by the ratio of 2 that the package receives gives 62.5 MHz.
    QCOMPARE(u.project.CoreInsertion()->LinkSettings()->RefClock()->DividedClockFrequency(), 62500000LL);
    const QString text = QString::fromLatin1(TestFiles::Read(u.Src() + QStringLiteral("/gt_pkg.vhd")));
    // Filling turns gt_pkg_x.vhd into gt_pkg.vhd and leaves no template behind.
    QVERIFY(!QFile::exists(u.Src() + QStringLiteral("/gt_pkg_x.vhd")));
    // The clock periods are in nanoseconds: 5 Gb/s over 32 bits is 156.25 MHz, which is 6.4 ns.
    // The clock is written in MHz and the rate in Gb/s.
    for (const char *line : {"c_CLK_DIV_RATIO       : positive := 2;", "c_REFCLK_DIV_RATIO    : positive := 1;",
                             "c_SIM_GT_REFCLK       : real := 125.000000;", "c_RX_LINK_RATE        : real := 5.000000;",
                             "c_TX_OUTCLK_PERIOD    : real := 6.400000;", "c_RX_OUTCLK_PERIOD    : real := 6.400000;",
                             "c_KEEP_GT_WIDTH       : natural range 0 to 1 := 1;", "c_USE_SHARED_PLL      : natural range 0 to 1 := 0;",
                             "c_TX_USRCLK_DIV_RATIO : positive := 1;", "c_RX_LINK_INDEX       : natural := 0;"})
        QVERIFY2(text.contains(QLatin1String(line)), line);
    // Placeholders are written in angle brackets, so one left unfilled would show up as a '<'.
    QVERIFY(!text.contains(QLatin1Char('<')));
}

void TestVivadoHdl::clockDivideRatio_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<qint64>("refClock");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("refClkRatio");
    // Dividing 312.5 MHz by 2 would give 156.25 MHz, the user clock itself; dividing by 3 gives
    // about 104.17 MHz.
    QTest::newRow("312.5 MHz, user clocks 156.25 MHz: 3") << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << 312500000LL
                                                         << 5000000000LL << "3" << "1";
    // The two factors multiply: 5 times 2 divides 625 MHz by 10, giving 62.5 MHz, while each
    // factor stays within 8.
    QTest::newRow("a ratio above 8 on UltraScale is split") << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << 625000000LL
                                                            << 2500000000LL << "5" << "2";
}

void TestVivadoHdl::clockDivideRatio()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(qint64, refClock);
    QFETCH(qint64, lineRate);
    QFETCH(QString, ratio);
    QFETCH(QString, refClkRatio);
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    u.Bind(step, KintexU);
    CfgDBLinkSettings *link = u.project.CoreInsertion()->LinkSettings();
    // Replaces the 125 MHz and 5 Gb/s that Bind() has just set.
    link->RefClock()->SetFrequency(refClock);
    link->RefClock()->SetLineRate(lineRate);
    QVERIFY2(step.FillTransceiverPackage() == 0, qPrintable(u.Errors().join('\n')));
    const QString text = QString::fromLatin1(TestFiles::Read(u.Src() + QStringLiteral("/gt_pkg.vhd")));
    QVERIFY(text.contains(QStringLiteral("c_CLK_DIV_RATIO       : positive := %1;").arg(ratio)));
    QVERIFY(text.contains(QStringLiteral("c_REFCLK_DIV_RATIO    : positive := %1;").arg(refClkRatio)));
    QVERIFY(text.contains(QLatin1String("c_USE_POWER_GOOD      : natural range 0 to 1 := 1;")));
}

void TestVivadoHdl::refClockSelect_data()
{
    QTest::addColumn<QString>("refBank");
    QTest::addColumn<QString>("downBank");
    QTest::addColumn<int>("pin");
    QTest::addColumn<QString>("select");
    // The six codes follow a pattern: 1 plus the pin, plus 0 for the same bank, 2 for a clock bank
    // before the link's and 4 for one after it. Bank 116 against 115 with pin 1 gives 1 + 1 + 4 =
    // 6, binary 110. The quotes belong to the expected text, a ready VHDL literal.
    QTest::newRow("after, pin 1") << "116" << "115" << 1 << "\"110\"";
    QTest::newRow("after, pin 0") << "116" << "115" << 0 << "\"101\"";
    QTest::newRow("before, pin 0") << "114" << "115" << 0 << "\"011\"";
    QTest::newRow("before, pin 1") << "114" << "115" << 1 << "\"100\"";
    QTest::newRow("same, pin 0") << "115" << "115" << 0 << "\"001\"";
    QTest::newRow("same, pin 1") << "115" << "115" << 1 << "\"010\"";
}

void TestVivadoHdl::refClockSelect()
{
    QFETCH(QString, refBank);
    QFETCH(QString, downBank);
    QFETCH(int, pin);
    QFETCH(QString, select);
    CfgDB project;
    project.CoreInsertion()->LinkSettings()->RefClock()->SetBank(refBank);
    project.CoreInsertion()->LinkSettings()->RefClock()->SetRefClock(pin);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetBank(downBank);
    IPGenVhdlXil step(nullptr);
    step.SetConfiguration(&project);
    QCOMPARE(step.RefClockSelect(), select);
}

void TestVivadoHdl::gtxQpllBands_data()
{
    QTest::addColumn<quint64>("vco");
    QTest::addColumn<QString>("cfg");
    // The first four rows sit on the edges of the two bands, which shows that the limits
    // themselves are accepted. An empty cfg marks the row that must be refused.
    QTest::newRow("5.93 GHz") << quint64(5930000000ULL) << "x\"06801C1\"";
    QTest::newRow("8.0 GHz, lower band") << quint64(8000000000ULL) << "x\"06801C1\"";
    QTest::newRow("9.8 GHz") << quint64(9800000000ULL) << "x\"0680181\"";
    QTest::newRow("12.5 GHz") << quint64(12500000000ULL) << "x\"0680181\"";
    QTest::newRow("9.0 GHz, between the bands") << quint64(9000000000ULL) << "";
}

void TestVivadoHdl::gtxQpllBands()
{
    QFETCH(quint64, vco);
    QFETCH(QString, cfg);
    Unpacked u;
    FixedPllStep step(nullptr);
    u.Bind(step, Kintex7);
    u.project.CoreInsertion()->LinkSettings()->Upstream()->SetIpUsesQpll(true);
    step.fixed.Vco = vco;
    // Appears unchanged as c_QPLL_FBDIV in the package, which shows that the given set was used.
    step.fixed.N2 = 64;
    const quint32 status = step.FillGtxFamilyPackage();
    const QString output = u.Src() + QStringLiteral("/gt_family_pkg_gtx.vhd");
    if (cfg.isEmpty()) {
        // The refusal comes before any output: the status names the fault, no package is written,
        // and exactly one error is reported, with the VCO converted to GHz.
        QCOMPARE(status, IPGenVhdlXil::GtxVcoInvalid);
        QVERIFY(!QFile::exists(output));
        QCOMPARE(u.Errors(), QStringList{"Unexpected VCO frequency of 9 GHz for the GTX transceiver.\n"
                                         "Valid VCO ranges are from 5.93GHz to 8.0GHz and from 9.8GHz and 12.5GHz.\n\n"
                                         "The selected GTX VCO range is invalid.\nMessage id : 0x8003043e"});
        return;
    }
    QCOMPARE(status, 0u);
    const QString text = QString::fromLatin1(TestFiles::Read(output));
    QVERIFY(text.contains(QStringLiteral("c_QPLL_CFG   : std_logic_vector := %1;").arg(cfg)));
    QVERIFY(text.contains(QLatin1String("c_QPLL_FBDIV      : positive := 64;")));
}

// A model without a divider set for the link fails the family package instead of writing unsolved
// dividers.
void TestVivadoHdl::noDividerSet()
{
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    u.Bind(step, Kintex7);
    // 20 Gb/s is beyond what a GTX lane can run, so the model has no divider set to offer.
    u.project.CoreInsertion()->LinkSettings()->RefClock()->SetLineRate(20000000000LL);
    QCOMPARE(step.FillGtxFamilyPackage(), IPGenVhdlXil::NoPllConfiguration);
    QVERIFY(!QFile::exists(u.Src() + QStringLiteral("/gt_family_pkg_gtx.vhd")));
    // The transceiver package fails before any family package is read.
    QCOMPARE(step.WriteTransceiverPackages(), IPGenVhdlXil::NoPllConfiguration);
    // Only the last error is compared, because the direct call above goes through the same
    // recorder.
    QCOMPARE(u.Errors().last(), QStringLiteral("Failed to find a valid configuration for the VELDRIX Probe.\nMessage id : 0x8003047a"));
}

void TestVivadoHdl::zeroWidthRefused()
{
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    u.Bind(step, Kintex7);
    // Only the downstream type changes; upstream stays GTX. The step has to refuse before it
    // creates gt_pkg.vhd.
    u.project.CoreInsertion()->LinkSettings()->Downstream()->SetMgtType(QStringLiteral("GTZ"));
    QCOMPARE(step.FillTransceiverPackage(), IPGenVhdlXil::NoPllConfiguration);
    QVERIFY(!QFile::exists(u.Src() + QStringLiteral("/gt_pkg.vhd")));
}

void TestVivadoHdl::ultraScaleGtWrapper()
{
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    u.Bind(step, KintexU);
    // The type alone decides the port names, in lower case: GTY gives gtyrxn_in and gtytxp_out,
    // although the bound part was set up as GTH.
    u.project.CoreInsertion()->LinkSettings()->Upstream()->SetMgtType(QStringLiteral("GTY"));
    QCOMPARE(step.WriteUltraScaleGtWrapper(), 0u);
    const QString text = QString::fromLatin1(TestFiles::Read(u.Src() + QStringLiteral("/vdr_gt_wrapper.vhd")));
    QVERIFY(text.contains(QLatin1String("gtyrxn_in")) && text.contains(QLatin1String("gtytxp_out")));
    // This placeholder is still in the text after the call, so the wrapper is not complete at this
    // point.
    QVERIFY(text.contains(QLatin1String("<gt_reset>")));
    QVERIFY(!QFile::exists(u.Src() + QStringLiteral("/vdr_gt_wrapper_x.vhd")));
    // A second call finds no template.
    QCOMPARE(step.WriteUltraScaleGtWrapper(), IPGenVhdlXil::GtWrapperOpenFailed);
}

void TestVivadoHdl::trimChannel_data()
{
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<int>("division");
    QTest::addColumn<int>("pllType");
    QTest::addColumn<QStringList>("lines");
    // The first line of the fixture lies outside the marker blocks and therefore opens each
    // expected result.
    const QString head = QStringLiteral("-- Channel source with the marker blocks the configuration trims (test fixture).");
    // The same marker line opens and closes a block. A kept block keeps both markers, and a
    // dropped one loses them with its content. At 6.6 Gb/s the 64-bit blocks go, including the
    // last one, which has no closing marker and so takes the rest of the file with it.
    QTest::newRow("6.6 Gb/s, channel PLL") << 6600000000LL << 1 << 1
                                           << QStringList{head, "common 1", "common 2", "-- <opt_cpll>", "cpll", "-- <opt_cpll>", "common 3"};
    QTest::newRow("6.6 Gb/s, quad PLL") << 6600000000LL << 1 << 2
                                        << QStringList{head, "common 1", "common 2", "-- <opt_qpll>", "qpll", "-- <opt_qpll>", "common 3"};
    // The division of 2 halves only the receive rate. Transmit at 10 Gb/s keeps its 64-bit blocks,
    // so the unclosed one survives up to the end of the file.
    QTest::newRow("10 Gb/s transmit, 5 Gb/s receive")
        << 10000000000LL << 2 << 2
        << QStringList{head, "common 1", "-- <opt_64b_tx>", "tx 64", "-- <opt_64b_tx>", "common 2", "-- <opt_qpll>", "qpll",
                       "-- <opt_qpll>", "common 3", "-- <opt_64b_tx>", "unclosed to the end"};
}

void TestVivadoHdl::trimChannel()
{
    QFETCH(qint64, lineRate);
    QFETCH(int, division);
    QFETCH(int, pllType);
    QFETCH(QStringList, lines);
    Unpacked u;
    IPGenVhdlXil step(nullptr);
    u.Bind(step, {"Virtex-7", "xc7vx485tffg1761-2", "GTH"});
    CfgDBLinkSettings *link = u.project.CoreInsertion()->LinkSettings();
    link->RefClock()->SetLineRate(lineRate);
    link->RefClock()->SetFrequency(125000000);
    link->RefClock()->SetXilPllType(pllType);
    link->Downstream()->SetLinkRateDivision(division);
    const QString path = u.Src() + QStringLiteral("/gt_rx_tx_gth.vhd");
    // QFile::copy() does not overwrite, so the unpacked source has to go before the fixture can
    // take its name.
    QFile::remove(path);
    QVERIFY(QFile::copy(Fixtures + QStringLiteral("/gt_rx_tx_gth.vhd"), path));
    QCOMPARE(step.TrimTransceiverChannel(), 0u);
    // Compares the whole file, including its final line break, so stray blank lines or lost
    // markers fail too.
    QCOMPARE(QString::fromUtf8(TestFiles::Read(path)), lines.join('\n') + '\n');
}

void TestVivadoHdl::wrapperAttributes_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    // The attribute name changes between 2016.4 and 2017.1; these two rows hold both sides of that
    // border.
    QTest::newRow("2016.4") << "2016.4" << "buffer_type";
    QTest::newRow("2017.1") << "2017.1" << "io_buffer_type";
    QTest::newRow("2019.2") << "2019.2" << "io_buffer_type";
}

// One unit of one data group without data-only bits, I2C downstream, indent 3: 1 + 3 + 14 lines.
void TestVivadoHdl::wrapperAttributes()
{
    QFETCH(QString, version);
    QFETCH(QString, name);
    // Set before the shell and the step exist, so whichever of them asks for the version gets this
    // one.
    qputenv("VELDRIX_STANDIN_VIVADO_VERSION", version.toLatin1());
    CfgDB project;
    MakeProject(project, Kintex7);
    // Link type 0 is I2C and 1 is the transceiver link that MakeProject() chose.
    project.CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(0);
    ShellIntf shell;
    IPGenVhdlXil step(&shell);
    step.SetConfiguration(&project);
    const QString text = step.WrapperAttributes(3);
    // A trailing line break would also add an empty entry to the split below and make the count
    // 19.
    QVERIFY(!text.endsWith('\n'));
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.size(), 18);
    // The name part is padded to 45 characters after the indent, which lines up the colons.
    QCOMPARE(lines.first(), QStringLiteral("   ") + QStringLiteral("attribute %1").arg(name).leftJustified(45) + QStringLiteral(": string;"));
    QCOMPARE(lines.at(1), QStringLiteral("   ") + QStringLiteral("attribute %1 of cu0_Clk").arg(name).leftJustified(45)
                              + QStringLiteral(": signal is \"none\";"));
    QVERIFY(lines.filter(QLatin1String("_Data")).isEmpty());
    QCOMPARE(lines.filter(QLatin1String(" of SCL ")).size(), 1);
    // A transceiver downstream link has no I2C pins.
    project.CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(1);
    // The two I2C pin lines disappear: 18 - 2 = 16. The same step is reused, so the link type is
    // read at each call.
    QCOMPARE(step.WrapperAttributes(3).split('\n').size(), 16);
}

void TestVivadoHdl::addFiles_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<quint32>("status");
    // An empty QByteArray leaves the variable unset and so gets the normal answer; the row with
    // the word "empty" asks for an answer without files.
    QTest::newRow("every file") << QByteArray() << 0u;
    QTest::newRow("every file, other order") << QByteArray("reverse") << 0u;
    // Repeating a known file is refused too, so the answer has to match the sent files in number
    // and not just in name.
    QTest::newRow("a file twice") << QByteArray("extra") << IPGenVhdlXil::AddFilesFailed;
    QTest::newRow("a file not sent") << QByteArray("unknown") << IPGenVhdlXil::AddFilesFailed;
    QTest::newRow("empty answer") << QByteArray("empty") << IPGenVhdlXil::AddFilesFailed;
}

// The whole step against the stand-in shell, whose add_files answer is switched.
void TestVivadoHdl::addFiles()
{
    QFETCH(QByteArray, answer);
    QFETCH(quint32, status);
    if (!answer.isEmpty())
        qputenv("VELDRIX_STANDIN_ADD_FILES", answer);
    ShellIntf shell;
    ShellIntf::Timings timings;
    timings.handshakeMs = Waits::ReplyMs;
    shell.SetTimings(timings);
    // The shell has to be running before Run(), which sends the file list to it.
    QCOMPARE(shell.Start(), 0);
    QTemporaryDir dir;
    CfgDB project;
    MakeProject(project, Kintex7);
    MgtXilIP model;
    model.SetLinkCfg(project.CoreInsertion()->LinkSettings());
    StepRecorder recorder;
    IPGenVhdlXil step(&shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    step.SetTransceiverModel(&model);
    step.SetOutputFolder(dir.path());
    const quint32 result = step.Run(false);
    // Closed before the first check on the result, since a failing check leaves the function at
    // once.
    shell.Close();
    QStringList logged;
    for (const auto &line : recorder.lines)
        logged << line.text;
    QVERIFY2(result == status, qPrintable(logged.join('\n')));
    // The closing message must agree with the status, so a refused answer may not end in the
    // success text.
    QCOMPARE(logged.last(), status == 0 ? QStringLiteral("Debug core configured.") : QStringLiteral("Failed to configure debug core."));
    QVERIFY(project.CoreInsertion()->LinkSettings()->Upstream()->ScrambleSync());
    // Nothing of the sources is left pending or unfilled.
    const QMap<QString, QByteArray> tree = TestFiles::Tree(step.SourceFolder());
    QVERIFY(tree.contains(QStringLiteral("gt_pkg.vhd")) && tree.contains(QStringLiteral("gt_family_pkg_gtx.vhd")));
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        QVERIFY2(!it.key().contains(QLatin1String("_x.vhd")), qPrintable(it.key()));
}

// The generated transceiver and family packages analyse in GHDL.
void TestVivadoHdl::packagesAnalyse()
{
    VEL_REQUIRE_TOOL("ghdl");
    // Covers the GTX, GTP and GTH family packages of the 7 series and one UltraScale part, which
    // has no family package.
    for (const Part &part : {Kintex7, Part{"Artix-7", "xc7a35tcsg324-2", "GTP"}, Part{"Virtex-7", "xc7vx485tffg1761-2", "GTH"}, KintexU}) {
        // Each part needs a fresh folder, because writing the packages uses up the templates.
        Unpacked u;
        IPGenVhdlXil step(nullptr);
        u.Bind(step, part);
        QVERIFY2(step.WriteTransceiverPackages() == 0, qPrintable(u.Errors().join('\n')));
        // Has to return 0 for the 7-series parts too, not only for UltraScale.
        QVERIFY(step.WriteUltraScaleGtWrapper() == 0);
        QStringList files{"gt_pkg.vhd"};
        if (u.project.CoreInsertion()->LinkSettings()->Fpga()->IsSeries7())
            files << QStringLiteral("gt_family_pkg_%1.vhd").arg(QString::fromLatin1(part.type).toLower());
        // gt_pkg.vhd goes first. GHDL keeps its work library in the working directory, so the
        // family package is analysed with the first package already known.
        for (const QString &file : files) {
            QProcess ghdl;
            ghdl.setWorkingDirectory(u.Src());
            ghdl.start(QStringLiteral("ghdl"), {"-a", "--std=08", file});
            // False when GHDL cannot be started or exceeds the time limit, so the exit code below
            // is read only from a finished process.
            QVERIFY(ghdl.waitForFinished(OutsideTools::StepTimeoutMs));
            QVERIFY2(ghdl.exitCode() == 0, qPrintable(part.part + QStringLiteral(" ") + file + QStringLiteral(": ")
                                                      + QString::fromUtf8(ghdl.readAllStandardError())));
        }
    }
}

// The tests need an event loop for processes but no display. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestVivadoHdl)
#include "tst_VivadoHdl.moc"
