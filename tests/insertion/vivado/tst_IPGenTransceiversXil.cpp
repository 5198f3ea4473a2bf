#include "insertion/vivado/GtTestLink.h"

#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/transceivers/IPGenTransceiversXil.h"
#include "support/StepRecorder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace GtTestLink;

// Lets a Link be a column of a data table, since Qt Test stores the cells by meta type. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(GtTestLink::Link)

namespace {

// The value of one CONFIG key in a set_property command ("<none>" without it).
QString ConfigValue(const QString &command, const QString &key)
{
    const QRegularExpression re(QStringLiteral(" CONFIG\\.%1 \\{([^}]*)\\}").arg(QRegularExpression::escape(key)));
    const QRegularExpressionMatch m = re.match(command);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

// The set_property command of the link with the sites X0Y4 and X0Y6; empty when no PLL reaches
// the line rate or the configuration has no value.
QString CommandOf(const Link &link)
{
    CfgDB project;
    Configure(project, link);
    project.CoreInsertion()->LinkSettings()->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4"), QStringLiteral("X0Y6")});
    // No shell is needed, because the command is only composed here and not sent.
    IPGenTransceiversXil step(nullptr);
    step.SetConfiguration(&project, nullptr);
    QString command;
    // PrepareModel has to come first, as the command depends on the PLL it chooses. The callers
    // check for the empty string before they look at any value.
    if (step.PrepareModel() != 0 || step.ConfigCommand(&command) != 0)
        return QString();
    return command;
}

// The commands a shell sent, with the temporary file of a sourced text shown as <tmp>.
QStringList SentCommands(const ShellIntf &shell)
{
    QStringList lines = QString::fromUtf8(ReadFile(shell.TranscriptPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The name of the temporary file changes from run to run, so it could not be compared
    // literally. The pattern covers a whole line and allows no blank in the path; static compiles
    // it once.
    static const QRegularExpression sourced(QStringLiteral("^source \\S*veldrix_shell_\\w+\\.tcl$"));
    for (QString &line : lines)
        line.replace(sourced, QStringLiteral("source <tmp>"));
    return lines;
}

// The generate_target calls the stand-in logged.
QStringList GenerateTargets(const QString &log)
{
    QStringList calls;
    for (const QString &line : QString::fromUtf8(ReadFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("vivado generate_target ")))
            calls << line.mid(int(qstrlen("vivado generate_target ")));
    }
    return calls;
}

} // namespace

// The Vivado transceiver step: the values and the set_property command it derives from the link
// settings and the transceiver model, the site lookup and the IP creation in the private-Vivado
// stand-in.
class TestIPGenTransceiversXil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void names_data();
    void names();
    void clockValues_data();
    void clockValues();
    void dataWidths_data();
    void dataWidths();
    void equalisation_data();
    void equalisation();
    void refClockSource_data();
    void refClockSource();
    void commandGoldens_data();
    void commandGoldens();
    void undefinedCasesCreateNothing_data();
    void undefinedCasesCreateNothing();

    void siteLookup();
    void siteLookupFailures();
    void createInStandIn();
    void createFailures_data();
    void createFailures();

private:
    // One folder serves all tests of the run and is removed with the test object, so files written
    // by one test are still there for the next unless they are overwritten or removed.
    QTemporaryDir m_dir;
    QString m_log;
};

void TestIPGenTransceiversXil::initTestCase()
{
    // The configurations rely on the device data, so it is loaded before the first test. If this
    // fails, Qt Test runs none of the test functions.
    QVERIFY(PrivateVivado::LoadDevices());
}

void TestIPGenTransceiversXil::init()
{
    m_log = m_dir.filePath(QStringLiteral("standin.log"));
    // Qt Test calls init before each data row too, so a row finds only its own lines in the log.
    // The checks that no target was generated depend on this.
    QFile::remove(m_log);
    // A child process takes over the environment when it starts, so these variables are settled
    // before a test starts its shell.
    qputenv("VELDRIX_STANDIN_LOG", m_log.toLocal8Bit());
    qunsetenv("VELDRIX_STANDIN_VIVADO_GT");
    qunsetenv("VELDRIX_STANDIN_PINMAP");
}

void TestIPGenTransceiversXil::cleanup()
{
    // Runs after a failed check as well, so a pin map set by one test does not stay in the
    // environment.
    qunsetenv("VELDRIX_STANDIN_VIVADO_GT");
    qunsetenv("VELDRIX_STANDIN_PINMAP");
}

void TestIPGenTransceiversXil::names_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<QString>("pllType");
    QTest::addColumn<QString>("module");

    // The 7 series have an empty pllType, which tells the test to skip that comparison.
    QTest::newRow("Kintex-7 GTX") << Kintex7Gtx() << "gtwizard" << "" << "vdr_gtx";
    QTest::newRow("Artix-7 GTP") << Artix7Gtp() << "gtwizard" << "" << "vdr_gtp";
    QTest::newRow("UltraScale+ QPLL1") << KintexUltraScalePlusQpll1() << "gtwizard_ultrascale" << "QPLL1"
                                        << "vdr_gt_qpll1";
    Link cpll = KintexUltraScalePlusQpll1();
    cpll.refClock = 156250000;
    // 5000000000 does not fit into 32 bits, hence the 64-bit constant. With both values changed,
    // the link that used QPLL1 is served by the CPLL, and the module name follows.
    cpll.lineRate = Q_INT64_C(5000000000);
    QTest::newRow("UltraScale+ CPLL") << cpll << "gtwizard_ultrascale" << "CPLL" << "vdr_gt_cpll";
    const Link ultraScale{QStringLiteral("Kintex UltraScale"), QStringLiteral("xcku040-ffva1156-2-e"),
                          QStringLiteral("GTH"), QStringLiteral("225"), 156250000, Q_INT64_C(10312500000)};
    QTest::newRow("UltraScale QPLL0") << ultraScale << "gtwizard_ultrascale" << "QPLL0" << "vdr_gt_qpll0";
}

void TestIPGenTransceiversXil::names()
{
    QFETCH(Link, link);
    CfgDB project;
    Configure(project, link);
    // No lookup runs here, so a site is set by hand; an UltraScale+ link without one gets no
    // configuration.
    project.CoreInsertion()->LinkSettings()->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4")});
    IPGenTransceiversXil step(nullptr);
    step.SetConfiguration(&project, nullptr);
    // The folder need not exist, since only paths are put together from it.
    step.SetWorkFolder(QStringLiteral("/w"));
    QCOMPARE(step.PrepareModel(), 0u);
    QTEST(step.WizardName(), "wizard");
    QFETCH(QString, pllType);
    // 7 series names the module after the transceiver type alone.
    if (!pllType.isEmpty())
        QCOMPARE(step.PllTypeName(), pllType);
    QTEST(step.ModuleName(), "module");
    QCOMPARE(step.IpFolder(), QStringLiteral("/w/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip/") + step.ModuleName());
    // The CPLL model adds the DRP clock port; the quad PLLs do not.
    QString command;
    QCOMPARE(step.ConfigCommand(&command), 0u);
    // Checked in both directions: the port must be there with the CPLL and absent with a quad PLL.
    // The blank in front keeps a longer port name that ends in drpclk_in from matching.
    if (step.WizardName() == QLatin1String("gtwizard_ultrascale"))
        QCOMPARE(ConfigValue(command, "ENABLE_OPTIONAL_PORTS").contains(" drpclk_in"), step.PllTypeName() == "CPLL");
}

void TestIPGenTransceiversXil::clockValues_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // 7 series: r = 10.3125 GHz / 8 = 1289.0625 MHz, wD = 32, limit = min(10.3125 G / 64,
    // 1289.0625 M / 32) = 40.28 MHz; 156.25 MHz / 4 is the first quotient below it.
    QTest::newRow("DRP clock, divided by 4") << Kintex7Gtx() << "gt0_val_drp_clock" << "39.0625";
    // GTP: limit = min(5 G / 32, 625 M / 32) = 19.53 MHz; 125 / 7 = 17.857 MHz, six digits.
    QTest::newRow("DRP clock, six digits") << Artix7Gtp() << "gt0_val_drp_clock" << "17.8571";
    Link slow = Artix7Gtp();
    slow.refClock = 100000000;
    slow.lineRate = Q_INT64_C(2500000000);
    slow.division = 1;
    // limit = min(2.5 G / 32, 2.5 G / 32) = 78.125 MHz > 100 MHz / 2: M = 2; with the clock below
    // the limit M stays 1.
    QTest::newRow("DRP clock, 100 MHz at 2.5 Gb/s") << slow << "gt0_val_drp_clock" << "50";
    // 5 Gb/s undivided: limit = 5 G / 32 = 156.25 MHz, above the 100 MHz clock.
    Link below = slow;
    below.lineRate = Q_INT64_C(5000000000);
    QTest::newRow("DRP clock below the limit") << below << "gt0_val_drp_clock" << "100";

    // UltraScale+: u = 8.5 G / 64 = 132.8 M, limit = min(u, 1.0625 G / 32 = 33.2 M): n = 4.
    QTest::newRow("free-running clock") << KintexUltraScalePlusQpll1() << "FREERUN_FREQUENCY" << "31.25";
    // CPLL 5 Gb/s from 156.25 MHz: limit = 625 M / 32 = 19.53125 MHz exactly; 156.25 / 8 is not
    // below it, n = 9 > 8 becomes 5 with the factor 2: 15.625.
    Link halves = KintexUltraScalePlusQpll1();
    halves.refClock = 156250000;
    halves.lineRate = Q_INT64_C(5000000000);
    // 156.25 / 9 = 17.36 MHz would meet the limit, but 9 is out of range. Half of it, 4.5, is
    // rounded up to 5, and 156.25 / (2 * 5) = 15.625 MHz stays below the limit.
    QTest::newRow("free-running clock, n > 8 halves") << halves << "FREERUN_FREQUENCY" << "15.625";
    // Division 1: limit = 132.8 MHz > 125 MHz, n = 1; u / 1 > 100 MHz raises n to 2.
    Link undivided = KintexUltraScalePlusQpll1();
    undivided.division = 1;
    QTest::newRow("free-running clock, u / n above 100 MHz") << undivided << "FREERUN_FREQUENCY" << "62.5";

    Link tenG = KintexUltraScalePlusQpll1();
    tenG.refClock = 156250000;
    tenG.lineRate = Q_INT64_C(10312500000);
    // 10312.5 / 32 = 322.265625. All nine digits are expected, unlike the DRP clock, which is cut
    // to six.
    QTest::newRow("TXPROGDIV at 10.3125 Gb/s") << tenG << "TXPROGDIV_FREQ_VAL" << "322.265625";
    // The two wizards take different number formats: three fixed decimals for the 7 series, no
    // trailing zero for UltraScale.
    QTest::newRow("reference clock, 7 series") << Kintex7Gtx() << "gt0_val_tx_reference_clock" << "156.250";
    QTest::newRow("reference clock, UltraScale") << tenG << "TX_REFCLK_FREQUENCY" << "156.25";
    // The receive side runs at the divided rate: 10.3125 / 8 = 1.2890625 Gb/s.
    QTest::newRow("receive line rate") << Kintex7Gtx() << "gt0_val_rx_line_rate" << "1.2890625";
}

void TestIPGenTransceiversXil::clockValues()
{
    QFETCH(Link, link);
    QFETCH(QString, key);
    const QString command = CommandOf(link);
    // Without this check, a link that has no configuration would show up as a missing key.
    QVERIFY(!command.isEmpty());
    QTEST(ConfigValue(command, key), "value");
}

void TestIPGenTransceiversXil::dataWidths_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<int>("tx");
    QTest::addColumn<int>("rx");

    // Division 1 gives both directions the same rate, so the first two rows test the threshold
    // alone: 6.6 Gb/s still takes 32 bits, and one bit per second more takes 64.
    Link rate = Kintex7Gtx();
    rate.division = 1;
    rate.lineRate = Q_INT64_C(6600000000);
    QTest::newRow("6.6 Gb/s") << rate << 32 << 32;
    rate.lineRate = Q_INT64_C(6600000001);
    QTest::newRow("6.6 Gb/s + 1 b/s") << rate << 64 << 64;
    rate.lineRate = Q_INT64_C(10000000000);
    rate.refClock = 125000000;
    rate.division = 2;
    // The directions are judged separately: transmit runs at 10 Gb/s and takes 64 bits, receive at
    // 10 / 2 = 5 Gb/s and takes 32.
    QTest::newRow("10 Gb/s, division 2") << rate << 64 << 32;
}

void TestIPGenTransceiversXil::dataWidths()
{
    QFETCH(Link, link);
    QFETCH(int, tx);
    QFETCH(int, rx);
    CfgDB project;
    Configure(project, link);
    IPGenTransceiversXil step(nullptr);
    step.SetConfiguration(&project, nullptr);
    // The widths are read before PrepareModel, so they must not depend on the chosen PLL.
    QCOMPARE(step.TxUserDataWidth(), tx);
    QCOMPARE(step.RxUserDataWidth(), rx);
    // A rate that no PLL reaches has no command, and such a row ends with the widths alone
    // compared. No site is set here, and the 7 series command is expected to succeed without one.
    if (step.PrepareModel() == 0) {
        QString command;
        QCOMPARE(step.ConfigCommand(&command), 0u);
        QCOMPARE(ConfigValue(command, "gt0_val_tx_data_width"), QString::number(tx));
        QCOMPARE(ConfigValue(command, "gt0_val_rx_data_width"), QString::number(rx));
    }
}

// An equalization of 1 asks for LPM and 2 for DFE; a link that leaves it alone is automatic and
// decided by the line rate. GTH and GTX use different names for their DFE mode.
void TestIPGenTransceiversXil::equalisation_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const Link gth{QStringLiteral("Virtex-7"), QStringLiteral("xc7vx690tffg1761-2"), QStringLiteral("GTH"),
                   QStringLiteral("113"), 156250000, Q_INT64_C(10312500000)};
    QTest::newRow("GTH automatic at 10.3125 Gb/s") << gth << "gt0_val_dfe_mode" << "DFE-Auto_(no_sliding_TAP)";
    Link gthLpm = gth;
    gthLpm.equalization = 1;
    QTest::newRow("GTH LPM") << gthLpm << "gt0_val_dfe_mode" << "LPM-Auto";
    Link gtx5 = Kintex7Gtx();
    gtx5.lineRate = Q_INT64_C(5000000000);
    QTest::newRow("GTX automatic at 5 Gb/s") << gtx5 << "gt0_val_dfe_mode" << "LPM-Auto";
    // The same 5 Gb/s as in the row before, where automatic chose LPM, so this shows that an
    // explicit choice overrides the rate.
    gtx5.equalization = 2;
    QTest::newRow("GTX DFE at 5 Gb/s") << gtx5 << "gt0_val_dfe_mode" << "DFE-Auto";

    Link us = KintexUltraScalePlusQpll1();
    // This link receives at 8.5 / 8 = 1.0625 Gb/s and still gets DFE, so the automatic choice goes
    // by the undivided line rate.
    QTest::newRow("UltraScale automatic above 6.6 Gb/s") << us << "RX_EQ_MODE" << "DFE";
    QTest::newRow("UltraScale automatic, insertion loss") << us << "INS_LOSS_NYQ" << "20";
    us.equalization = 1;
    QTest::newRow("UltraScale LPM") << us << "RX_EQ_MODE" << "LPM";
    // The insertion loss goes with the mode: 20 for DFE, 4 for LPM at the same line rate.
    QTest::newRow("UltraScale LPM, insertion loss") << us << "INS_LOSS_NYQ" << "4";
}

void TestIPGenTransceiversXil::equalisation()
{
    // QFETCH reads the row of the running test function, so the body can be shared as long as this
    // test's table has the columns link, key and value.
    clockValues();
}

// An entry is the site, then clk with the pin number, then the signed distance from the upstream
// bank to the clock's bank, which is left out at 0. Pin 1 in bank 224 for transceivers in bank 226
// gives 224 - 226 = -2, so clk1-2.
void TestIPGenTransceiversXil::refClockSource_data()
{
    QTest::addColumn<QString>("upstreamBank");
    QTest::addColumn<QString>("refClockBank");
    QTest::addColumn<int>("pin");
    QTest::addColumn<QString>("source");

    QTest::newRow("clock one bank below") << "226" << "225" << 0 << "X0Y4 clk0-1 X0Y6 clk0-1";
    QTest::newRow("clock one bank above") << "226" << "227" << 0 << "X0Y4 clk0+1 X0Y6 clk0+1";
    QTest::newRow("same bank") << "226" << "226" << 0 << "X0Y4 clk0 X0Y6 clk0";
    QTest::newRow("second pin two banks below") << "226" << "224" << 1 << "X0Y4 clk1-2 X0Y6 clk1-2";
}

void TestIPGenTransceiversXil::refClockSource()
{
    QFETCH(QString, upstreamBank);
    QFETCH(QString, refClockBank);
    QFETCH(int, pin);
    CfgDB project;
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Upstream()->SetBank(upstreamBank);
    // With two sites, the test sees that the same source is repeated for each of them.
    link->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4"), QStringLiteral("X0Y6")});
    link->RefClock()->SetBank(refClockBank);
    link->RefClock()->SetRefClock(pin);
    IPGenTransceiversXil step(nullptr);
    step.SetConfiguration(&project, nullptr);
    QTEST(step.RefClockSource(), "source");
    // The enabled channels are the bare sites joined by a blank, whatever clock the row chooses.
    QCOMPARE(step.ChannelEnable(), QStringLiteral("X0Y4 X0Y6"));
}

// The whole text is compared, so the order and format of the keys count as well as their values.
void TestIPGenTransceiversXil::commandGoldens_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("golden");

    QTest::newRow("Kintex-7 GTX") << Kintex7Gtx() << "set_property_k7_gtx.tcl";
    QTest::newRow("Artix-7 GTP") << Artix7Gtp() << "set_property_a7_gtp.tcl";
    QTest::newRow("UltraScale+ QPLL1") << KintexUltraScalePlusQpll1() << "set_property_kup_qpll1.tcl";
    // A Zynq-7000 takes the GTP list for GTP transceivers and the GTX/GTH list otherwise.
    const Link zynqGtx{QStringLiteral("Zynq-7000"), QStringLiteral("xc7z030sbg485-2"), QStringLiteral("GTX"),
                       QStringLiteral("112"), 156250000, Q_INT64_C(6250000000)};
    QTest::newRow("Zynq-7000 GTX") << zynqGtx << "set_property_z7_gtx.tcl";
    // Family, part and bank differ from the Artix-7 link, yet the golden file is the same: none of
    // the three may leave a trace in the command.
    Link zynqGtp = Artix7Gtp();
    zynqGtp.family = QStringLiteral("Zynq-7000");
    zynqGtp.part = QStringLiteral("xc7z030sbg485-2");
    zynqGtp.bank = QStringLiteral("112");
    QTest::newRow("Zynq-7000 GTP") << zynqGtp << "set_property_a7_gtp.tcl";
}

void TestIPGenTransceiversXil::commandGoldens()
{
    QFETCH(Link, link);
    QFETCH(QString, golden);
    const QString command = CommandOf(link);
    QVERIFY(!command.isEmpty());
    // The file ends in a line break and the command does not, so one is added.
    QCOMPARE(command + QLatin1Char('\n'), QString::fromUtf8(ReadFile(Fixtures() + QLatin1Char('/') + golden)));
}

void TestIPGenTransceiversXil::undefinedCasesCreateNothing_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<bool>("sites");
    QTest::addColumn<QString>("downstreamType");

    Link noPll = KintexUltraScalePlusQpll1();
    noPll.refClock = 156250000;
    // 9000 / 156.25 = 57.6, so the rate is not a whole multiple of the reference clock.
    noPll.lineRate = Q_INT64_C(9000000000);
    QTest::newRow("no PLL reaches the rate") << noPll << true << "GTY";
    QTest::newRow("no transceiver site") << KintexUltraScalePlusQpll1() << false << "GTY";
    // An empty downstream transceiver type gives the width 0; the upstream side of this row is
    // valid.
    QTest::newRow("downstream width 0") << KintexUltraScalePlusQpll1() << true << "";
    Link spartan = Artix7Gtp();
    // Everything but the family is the working Artix-7 link, so the family alone causes the
    // failure.
    spartan.family = QStringLiteral("Spartan-7");
    QTest::newRow("family without configuration") << spartan << true << "GTP";
}

// The cases the configuration has no value for fail before Vivado is asked anything, so no IP is
// left half configured.
void TestIPGenTransceiversXil::undefinedCasesCreateNothing()
{
    QFETCH(Link, link);
    QFETCH(bool, sites);
    QFETCH(QString, downstreamType);
    CfgDB project;
    Configure(project, link);
    CfgDBLinkSettings *settings = project.CoreInsertion()->LinkSettings();
    // Set after Configure, so that the row's type is the one that stands.
    settings->Downstream()->SetMgtType(downstreamType);
    if (sites)
        settings->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4")});
    ShellIntf shell;
    IPGenTransceiversXil step(&shell);
    step.SetConfiguration(&project, nullptr);
    step.SetWorkFolder(m_dir.path());
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    // The shell is not even started: any command would fail with ShellDisconnected.
    QCOMPARE(step.Generate(), IPGenTransceiversXil::GenerateFailed);
    QCOMPARE(recorder.Texts(), QStringList{"Failed to generate transceiver."});
    QVERIFY(recorder.lines.first().msgBox);
    // The step is entered with 1 and ends with 3 here; a run that succeeds ends with 4, as
    // createInStandIn expects.
    QCOMPARE(recorder.Modes(uint(TransceiversStepId.load())), (QList<int>{1, 3}));
}

void TestIPGenTransceiversXil::siteLookup()
{
    // The transmit P pins of the part's four quads, GTYE4_CHANNEL_X0Y0 to X0Y15.
    qputenv("VELDRIX_STANDIN_PINMAP", QString(Fixtures() + QStringLiteral("/pins_xcku5p-ffvb676.txt")).toLocal8Bit());
    ShellIntf shell;
    QCOMPARE(StartStandIn(shell), 0);
    QCOMPARE(shell.StartTranscript(true), 0);
    CfgDB project;
    Configure(project, KintexUltraScalePlusQpll1());
    IPGenTransceiversXil step(&shell);
    step.SetConfiguration(&project, nullptr);
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);

    // The lookup writes its result into the project. From a site name such as GTYE4_CHANNEL_X0Y4
    // it keeps the last of the three parts, X0Y4.
    QCOMPARE(step.RetrieveTransceiverSites(), 0u);
    QCOMPARE(project.CoreInsertion()->LinkSettings()->Upstream()->TransceiverSites(),
             (QStringList{"X0Y4", "X0Y6"}));
    // The transmit P pins of the enabled lanes only, in lane order.
    QCOMPARE(SentCommands(shell), (QStringList{"set_property design_mode PinPlanning [current_fileset]",
                                               "open_io_design -name io_1",
                                               "get_sites -of_objects [get_package_pins AA1]",
                                               "get_sites -of_objects [get_package_pins AJ1]"}));
    QCOMPARE(recorder.Texts(), QStringList{"Retrieve transceiver sites."});
    QCOMPARE(recorder.Modes(uint(TransceiverSitesStepId.load())), (QList<int>{1, 4}));
    shell.Close();
}

void TestIPGenTransceiversXil::siteLookupFailures()
{
    // Lane 2's pin answers a site of two parts: the lookup fails, the site found before stays.
    const QString pinMap = m_dir.filePath(QStringLiteral("pins.txt"));
    // The second name has no coordinates, so it splits into two parts where three are needed. The
    // first pin is answered properly, so the failure comes in the middle of the lookup.
    QVERIFY(WriteFile(pinMap, "AA1 GTHE3_CHANNEL_X0Y4\nAJ1 GTHE3_CHANNEL\n"));
    qputenv("VELDRIX_STANDIN_PINMAP", pinMap.toLocal8Bit());
    ShellIntf shell;
    QCOMPARE(StartStandIn(shell), 0);
    CfgDB project;
    Configure(project, KintexUltraScalePlusQpll1());
    IPGenTransceiversXil step(&shell);
    step.SetConfiguration(&project, nullptr);
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    QCOMPARE(step.RetrieveTransceiverSites(), IPGenTransceiversXil::PinFormatInvalid);
    QCOMPARE(project.CoreInsertion()->LinkSettings()->Upstream()->TransceiverSites(), QStringList{"X0Y4"});
    QCOMPARE(recorder.Texts(), QStringList{"Failed to retrieve transceiver sites."});
    QVERIFY(recorder.lines.first().msgBox);

    // The stand-in's switch: every site of two parts.
    QVERIFY(WriteFile(pinMap, "AA1 GTHE3_CHANNEL_X0Y4\nAJ1 GTHE3_CHANNEL_X0Y6\n"));
    // Now the first pin fails already. The list must be empty, which also shows that X0Y4 from the
    // lookup before was cleared.
    QCOMPARE(SetSwitch(shell, "twopart"), 0);
    QCOMPARE(step.RetrieveTransceiverSites(), IPGenTransceiversXil::PinFormatInvalid);
    QVERIFY(project.CoreInsertion()->LinkSettings()->Upstream()->TransceiverSites().isEmpty());

    // A pin Vivado knows no site of ends the lookup with the shell's code.
    QCOMPARE(SetSwitch(shell, ""), 0);
    QVERIFY(WriteFile(pinMap, "AA1 GTHE3_CHANNEL_X0Y4\n"));
    QCOMPARE(step.RetrieveTransceiverSites(), quint32(ShellIntf::UnexpectedReply));
    QCOMPARE(project.CoreInsertion()->LinkSettings()->Upstream()->TransceiverSites(), QStringList{"X0Y4"});

    // No I/O design: no site is asked for, and the sites of an earlier lookup are gone.
    QString reply;
    QCOMPARE(shell.SendCommand(QStringLiteral("proc open_io_design {args} { error {no part} }"), &reply, nullptr, true), 0);
    QCOMPARE(step.RetrieveTransceiverSites(), quint32(ShellIntf::UnexpectedReply));
    QVERIFY(project.CoreInsertion()->LinkSettings()->Upstream()->TransceiverSites().isEmpty());
    shell.Close();
}

// The whole step for UltraScale+ in the stand-in, in a work folder whose name needs quoting (a
// blank, a dollar sign and a semicolon stay part of the paths).
void TestIPGenTransceiversXil::createInStandIn()
{
    const QString work = m_dir.filePath(QStringLiteral("gt work $dir;"));
    // The wrapper has to be in src before Generate, which replaces the mark <gt_reset> in it with
    // the name of the reset module.
    QVERIFY(QDir().mkpath(work + QStringLiteral("/src")));
    QVERIFY(WriteFile(work + QStringLiteral("/src/vdr_gt_wrapper.vhd"),
                      "  u_rst : entity work.<gt_reset>\n    port map (clk => clk);\n"));
    ShellIntf shell;
    QCOMPARE(StartStandIn(shell, work + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip")), 0);
    QCOMPARE(shell.StartTranscript(true), 0);
    CfgDB project;
    Configure(project, KintexUltraScalePlusQpll1());
    // The same two sites as in CommandOf, because the command is compared with the same golden
    // file.
    project.CoreInsertion()->LinkSettings()->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4"), QStringLiteral("X0Y6")});
    IPGenTransceiversXil step(&shell);
    step.SetConfiguration(&project, nullptr);
    step.SetWorkFolder(work);
    int pauses = 0;
    // Counts the pauses instead of making them.
    step.SetPause([&] { ++pauses; });
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);

    QCOMPARE(step.Generate(), 0u);
    QCOMPARE(recorder.Texts(), QStringList{"Generated transceiver."});
    QCOMPARE(recorder.Modes(uint(TransceiversStepId.load())), (QList<int>{1, 4}));
    // The module create_ip names is the one configured: the quad PLL was settled before.
    const QString ipFolder = work + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip/vdr_gt_qpll1");
    const QString golden = QString::fromUtf8(ReadFile(Fixtures() + QStringLiteral("/set_property_kup_qpll1.tcl"))).trimmed();
    // The four example files share this prefix, version included; the reset controller comes first
    // and the others follow in the order they are added.
    const QString example = ipFolder + QStringLiteral("/example_design/gtwizard_ultrascale_v1_7_");
    const QStringList files{example + QStringLiteral("gtwiz_reset.v"), example + QStringLiteral("reset_sync.v"),
                            example + QStringLiteral("reset_inv_sync.v"), example + QStringLiteral("bit_sync.v")};
    QCOMPARE(SentCommands(shell),
             (QStringList{"create_ip -name gtwizard_ultrascale -vendor xilinx.com -library ip -module_name vdr_gt_qpll1",
                          golden, "get_property CONFIG.TX_USER_DATA_WIDTH [get_ips vdr_gt_qpll1]",
                          "get_property CONFIG.RX_USER_DATA_WIDTH [get_ips vdr_gt_qpll1]", "source <tmp>",
                          QStringLiteral("add_files -norecurse { %1 %2 %3 %4 }")
                              .arg(TclQuote(files[0]), TclQuote(files[1]), TclQuote(files[2]), TclQuote(files[3]))}));
    // The .xci path reaches generate_target as one word.
    QCOMPARE(GenerateTargets(m_log), QStringList{QStringLiteral("synthesis ") + TclQuote(ipFolder + "/vdr_gt_qpll1.xci")});
    // The reset controller is kept apart from the other three files, since its name also goes into
    // the wrapper: gtwizard_ultrascale_v1_7_gtwiz_reset.v without its extension.
    QCOMPARE(step.ResetFile(), files[0]);
    QCOMPARE(step.ExtraFiles(), files.mid(1));
    QCOMPARE(ReadFile(work + QStringLiteral("/src/vdr_gt_wrapper.vhd")),
             QByteArray("  u_rst : entity work.gtwizard_ultrascale_v1_7_gtwiz_reset\n    port map (clk => clk);\n"));
    // 8.5 Gb/s / 125 MHz = 68.
    QCOMPARE(step.Dividers().N2, 68);
    // Found at once: the one pause after the reset controller.
    QCOMPARE(pauses, 1);
    shell.Close();
}

// The count shows how far the step got: create_ip is the first command, set_property the second,
// and the transmit and receive widths are read with the third and fourth.
void TestIPGenTransceiversXil::createFailures_data()
{
    QTest::addColumn<QString>("tcl");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<int>("commands");

    // Here create_ip succeeds but answers with the file of another module, which counts as a
    // failure.
    QTest::newRow("create_ip without the .xci") << "proc create_ip {args} { return /gt/ip/other/other.xci }"
                                                << IPGenTransceiversXil::GenerateFailed << 1;
    QTest::newRow("create_ip failing") << "proc create_ip {args} { error {no licence} }"
                                       << IPGenTransceiversXil::GenerateFailed << 1;
    // Deletes the existing command before a failing one takes its place. This failure passes on
    // the shell's code, while a failing create_ip gives GenerateFailed.
    QTest::newRow("set_property failing") << "rename set_property {}; proc set_property {args} { error refused }"
                                          << quint32(ShellIntf::UnexpectedReply) << 2;
    QTest::newRow("transmit width differs") << "proc get_property {name ip} { return 32 }"
                                            << IPGenTransceiversXil::GenerateFailed << 3;
    // The link needs 64 bits for transmit at 8.5 Gb/s and 32 for receive at 1.0625 Gb/s. A
    // constant 64 therefore passes the first comparison and fails the second, while the constant
    // 32 above already fails the first.
    QTest::newRow("receive width differs") << "proc get_property {name ip} { return 64 }"
                                           << IPGenTransceiversXil::GenerateFailed << 4;
    QTest::newRow("width not a number") << "proc get_property {name ip} { return wide }"
                                        << IPGenTransceiversXil::GenerateFailed << 3;
}

// A failed creation step stops before the target generation and the file post-processing.
void TestIPGenTransceiversXil::createFailures()
{
    QFETCH(QString, tcl);
    QFETCH(int, commands);
    ShellIntf shell;
    QCOMPARE(StartStandIn(shell, m_dir.filePath(QStringLiteral("ip"))), 0);
    QString reply;
    // The replacement is sent before the transcript starts, so it is not counted among the step's
    // commands.
    QCOMPARE(shell.SendCommand(tcl, &reply, nullptr, true), 0);
    QCOMPARE(shell.StartTranscript(true), 0);
    CfgDB project;
    Configure(project, KintexUltraScalePlusQpll1());
    project.CoreInsertion()->LinkSettings()->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4")});
    IPGenTransceiversXil step(&shell);
    step.SetConfiguration(&project, nullptr);
    step.SetWorkFolder(m_dir.path());
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    QTEST(step.Generate(), "code");
    QCOMPARE(SentCommands(shell).size(), commands);
    // This can be empty only because init removed the log of the row before.
    QVERIFY(GenerateTargets(m_log).isEmpty());
    QCOMPARE(recorder.Texts().last(), QStringLiteral("Failed to generate transceiver."));
    shell.Close();
}

QTEST_MAIN(TestIPGenTransceiversXil)
#include "tst_IPGenTransceiversXil.moc"
