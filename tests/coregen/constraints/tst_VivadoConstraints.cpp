/*
 * Drives the Vivado constraints step from small helper checks up to whole runs. The data-driven
 * tests feed lines, versions, cells and families straight to the tag, version, index and name
 * functions. The run tests build a project with MakeProject, give the step a transceiver model and
 * a temporary work folder, let Run lay out the step ids and place the template, and then judge the
 * written files and the messages held by a StepRecorder. Generated text is compared with stored
 * files and also executed as Tcl, so a change that looks right but does not evaluate still fails.
 * The FPGA database has to be loaded first, which initTestCase does once for all tests.
 */
#include "ConstraintsFixture.h"

#include "coregen/constraints/IPConstraintsXil.h"
#include "coregen/constraints/TagBlock.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDBConnector.h"
#include "support/TestFiles.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

#include <QTextStream>

using namespace ConstraintsFixture;

namespace {

// Absolute path fixed at build time from VEL_SOURCE_DIR, so the tests find their fixtures from
// whatever directory they are started in.
const QString Fixtures = QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/coregen/xdc");

// Stubs of the XDC commands: collections are their arguments, constraints are recorded.
const char *const XdcStubs = "set vdr_top_inst_name u_dbg\n"
                             "foreach c {get_ports get_pins get_cells get_nets get_clocks} {\n"
                             "    proc $c {args} \"return \\[list $c {*}\\$args\\]\"\n"
                             "}\n"
                             "foreach c {set_property create_clock create_generated_clock set_false_path\n"
                             "           set_multicycle_path set_max_delay} {\n"
                             "    proc $c {args} \"record $c {*}\\$args\"\n"
                             "}\n";

using Pairs = QList<QPair<QString, QString>>;

// The wizard's constraint files where the transceiver step leaves them: the channel PLL's in the
// project's sources, the quad PLL's in its generated files.
void PutWizardFiles(const WorkFolder &work)
{
    // This folder is deeper than the one locationsFile and gtCommon use, yet the step has to find
    // the file in both, so it cannot rely on one fixed subfolder.
    const QString srcs = work.Path() + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip/vdr_gt");
    const QString gen = work.Path() + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.gen/sources_1/ip/vdr_gt/synth");
    // QFile::copy does not create missing folders, so both paths must exist before the copies
    // below.
    QDir().mkpath(srcs);
    QDir().mkpath(gen);
    QFile::copy(Fixtures + QStringLiteral("/wizard/vdr_gt_cpll.xdc"), srcs + QStringLiteral("/vdr_gt_cpll.xdc"));
    QFile::copy(Fixtures + QStringLiteral("/wizard/vdr_gt_qpll0.xdc"), gen + QStringLiteral("/vdr_gt_qpll0.xdc"));
}

// One device and link setup. Frequencies are in hertz and the line rate is in bits per second,
// which needs 64 bits: 10312500000 is beyond the 4294967295 an unsigned 32-bit value can hold.
struct XilCase
{
    QString family;
    QString part;
    QString bank;
    QString mgtType;
    qint64 refClock;
    qint64 dividedClock;
    qint64 lineRate;
    // Selects a reference clock of the bank, 0 or 1; it is an index and not a frequency.
    int refClockIndex;
};

// Fills a project with one case. Flow 1 is the RTL flow and flow 0 the netlist flow. Both link
// directions get the same transceiver type, and connector type 1 is the SFP kind for which the
// step shifts the channel index.
void MakeProject(CfgDB &project, const XilCase &c, int flow)
{
    project.SetFlow(flow);
    SetPart(project, c.family, c.part, c.bank);
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Upstream()->SetMgtType(c.mgtType);
    link->Downstream()->SetMgtType(c.mgtType);
    link->Downstream()->SetLinkType(1);
    link->Downstream()->SetSymLink(true);
    link->Downstream()->SetLinkRateDivision(1);
    link->Connector()->SetType(1);
    link->RefClock()->SetFrequency(c.refClock);
    link->RefClock()->SetDividedClockFrequency(c.dividedClock);
    link->RefClock()->SetLineRate(c.lineRate);
    link->RefClock()->SetRefClock(c.refClockIndex);
    // The arguments are lane masks: 0b0011 is upstream lanes 0 and 1, 0b0100 is downstream lane 2.
    // Two upstream lanes lie below the downstream one, so the receive channel is 0 + 2 = 2. The
    // stored goldens depend on these masks.
    SetLanes(project, 0b0011, 0b0100);
    // Clearing first makes the result independent of any units a new project starts with, so the
    // generated files see just the two added here.
    project.CoreInsertion()->CaptureUnits()->RemoveAllCaptureUnits();
    for (int u = 0; u < 2; ++u)
        project.CoreInsertion()->CaptureUnits()->AddCaptureUnit(true);
}

// At this rate the step works from the quad PLL's placement file.
const XilCase KintexU10G{QStringLiteral("Kintex UltraScale"), QStringLiteral("xcku040-ffva1156-2-e"), QStringLiteral("224"),
                         QStringLiteral("GTH"), 156250000, 78125000, 10312500000LL, 0};
// At this rate the step works from the channel PLL's placement file. locationsFile and gtCommon
// write only that file, so a rate that selects the quad PLL would break both.
const XilCase KintexU5G{QStringLiteral("Kintex UltraScale"), QStringLiteral("xcku040-ffva1156-2-e"), QStringLiteral("224"),
                        QStringLiteral("GTH"), 125000000, 125000000, 5000000000LL, 0};
const XilCase Kintex7{QStringLiteral("Kintex-7"), QStringLiteral("xc7k70tfbg484-2"), QStringLiteral("115"),
                      QStringLiteral("GTX"), 125000000, 62500000, 8000000000LL, 0};
// Reference clock 1 of bank 224 carries the user design's own clock in the stand-in's design.
const XilCase KintexUShared{QStringLiteral("Kintex UltraScale"), QStringLiteral("xcku040-ffva1156-2-e"), QStringLiteral("224"),
                            QStringLiteral("GTH"), 156250000, 78125000, 10312500000LL, 1};

// The written file equals its reviewed golden (VEL_UPDATE_GOLDENS=1 rewrites the golden for review).
void CompareWithGolden(const QString &path, const QString &golden)
{
    // The output is read before the golden is touched. When goldens are being rewritten, the
    // comparison below reads back what was just written and so passes.
    const QByteArray written = TestFiles::Read(path);
    if (qEnvironmentVariableIsSet("VEL_UPDATE_GOLDENS"))
        TestFiles::Write(golden, written);
    // A failing QCOMPARE returns from this helper only, so callers must ask
    // QTest::currentTestFailed() before they go on.
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(TestFiles::Read(golden)));
}

} // namespace

// Lets Pairs be the type of a test data column. The macro specialises a Qt template and therefore
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Pairs)

// The Vivado constraints step: the template's tag language, the receive channel of the wizard's
// placement, and the pinout and timing files against reviewed goldens, sourced with XDC stubs.
class TestVivadoConstraints : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other tests and skips them if it fails. The database is a
    // shared instance, so one load serves the whole run; 0 means success.
    void initTestCase() { QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u); }
    void findTagBlock_data();
    void findTagBlock();
    void versionAtLeast_data();
    void versionAtLeast();
    void adjustLocIndex_data();
    void adjustLocIndex();
    void gtTypeName_data();
    void gtTypeName();
    void goldens_data();
    void goldens();
    void sharedRefClock();
    void locationsFile_data();
    void locationsFile();
    void missingTemplate();
    void gtCommon_data();
    void gtCommon();

private:
    quint32 Run(IPConstraintsXil &step, CfgDB &project, const WorkFolder &work, StepRecorder &recorder,
                const QString &version);
};

// Runs the whole step and returns its status. Callers set the transceiver model, and the Vivado
// link if there is one, beforehand. A template that cannot be placed gives 0xdead, which keeps a
// broken setup apart from success.
quint32 TestVivadoConstraints::Run(IPConstraintsXil &step, CfgDB &project, const WorkFolder &work,
                                   StepRecorder &recorder, const QString &version)
{
    // The ids depend on the project's flow, which differs between tests, so they are laid out anew
    // for each run.
    LayOutStepIds(project.Flow(), false);
    if (!work.PutTemplate(QStringLiteral("vivado/timing_constraints_x.xdc"), QStringLiteral("timing_constraints_x.xdc")))
        return 0xdead;
    Bind(step, project, work, recorder);
    step.SetToolVersion(version);
    return step.Run();
}

// Start and end are zero-based line indexes, and -1 in both means that no complete block was
// found.
void TestVivadoConstraints::findTagBlock_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<Pairs>("attributes");

    const QStringList us{"a", "# <ultrascale_ultrascaleplus>", "b", "# </ultrascale_ultrascaleplus>",
                         "# <ultrascale_ultrascaleplus_64bit>", "c", "# </ultrascale_ultrascaleplus_64bit>"};
    QTest::newRow("first block") << us << "ultrascale_ultrascaleplus" << 1 << 3 << Pairs();
    QTest::newRow("a longer tag name is a later start")
        << QStringList{"# <ultrascale_ultrascaleplus_64bit>", "x", "# </ultrascale_ultrascaleplus>"}
        << "ultrascale_ultrascaleplus" << 0 << 2 << Pairs();
    // Only the _64bit block is left here. Its start matches by prefix, but its end tag carries the
    // longer name, so nothing closes the block and the start is given up as well.
    QTest::newRow("no end tag") << QStringList(us.mid(4)) << "ultrascale_ultrascaleplus" << -1 << -1 << Pairs();
    // The end is looked for after the start, so an end tag on an earlier line does not count.
    QTest::newRow("end tag before any start") << QStringList{"# </full_duplex>", "# <full_duplex>"} << "full_duplex" << -1
                                              << -1 << Pairs();
    // A word without an equals sign is dropped, and the attribute after it is still read, with its
    // quotes removed.
    QTest::newRow("bare word before the attribute")
        << QStringList{"# <async_fifos ultrascale_ultrascaleplus_keep vivado_version=\"v2017.3,newer\">", "# </async_fifos>"}
        << "async_fifos" << 0 << 1 << Pairs{{"vivado_version", "v2017.3,newer"}};
    // A part with more than one equals sign, b=x=y, is left out without stopping the scan: a and c
    // are both kept, in their written order. The double space adds no empty attribute.
    QTest::newRow("two attributes, one with two equals signs")
        << QStringList{"<async_fifos a=\"1\"  b=x=y c=\"2\">", "</async_fifos>"} << "async_fifos" << 0 << 1
        << Pairs{{"a", "1"}, {"c", "2"}};
}

void TestVivadoConstraints::findTagBlock()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, tag);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(Pairs, attributes);
    const TagBlock block = TagBlock::Find(lines, tag);
    QCOMPARE(block.start, start);
    QCOMPARE(block.end, end);
    QCOMPARE(block.attributes, attributes);
}

// The value has the form version,newer, and the result is true when the tool version is equal or
// higher. A value in another form gives false and no error.
void TestVivadoConstraints::versionAtLeast_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("atLeast");
    QTest::newRow("newer") << "2019.2" << "v2017.3,newer" << true;
    QTest::newRow("equal, capital V and NEWER") << "2017.3" << "V2017.3,NEWER" << true;
    QTest::newRow("older") << "2017.2" << "v2017.3,newer" << false;
    // Compared as text, 2017.10 would sort before 2017.9; as numbers, 10 is above 9.
    QTest::newRow("minor counts as a number") << "2017.10" << "2017.9,newer" << true;
    QTest::newRow("not newer") << "2019.2" << "v2017.3,older" << false;
    // The trailing comma makes a third, empty part, and only exactly two parts are accepted.
    QTest::newRow("three parts") << "2019.2" << "v2017.3,newer," << false;
    // Even an identical version is refused without the word newer, since a plain list is not a
    // minimum.
    QTest::newRow("plain list") << "2019.2" << "2019.2" << false;
}

void TestVivadoConstraints::versionAtLeast()
{
    QFETCH(QString, version);
    QFETCH(QString, value);
    QFETCH(bool, atLeast);
    QCOMPARE(TagBlock::VersionAtLeast(version, value), atLeast);
}

void TestVivadoConstraints::adjustLocIndex_data()
{
    QTest::addColumn<int>("connector");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("adjusted");
    QTest::addColumn<QStringList>("warnings");

    // The name holds two bracketed numbers. Only the one after _channel_inst, filled in through
    // %1, may change; the container index [1] has to stay as it is.
    const QString cell = QStringLiteral("[get_cells -filter {NAME =~ */i_vdr_top_core*gen_channel_container[1].*gen_gthe3_channel_inst[%1].PRIM}]");
    QTest::newRow("HDMI: the transmit cell") << 0 << 0b0011 << 0b0100 << cell.arg(0) << cell.arg(0) << QStringList();
    // The shift is the number of upstream lanes below the downstream lane: lanes 0 and 1 lie below
    // lane 2, so 0 becomes 2.
    QTest::newRow("SFP lanes 0 and 1, downstream 2: channel 2")
        << 1 << 0b0011 << 0b0100 << cell.arg(0) << cell.arg(2) << QStringList();
    // Mask 0b1101 is lanes 0, 2 and 3, and the downstream lane is 1. Only lane 0 lies below it, so
    // the shift is 1 and not 3.
    QTest::newRow("SFP: upstream lanes after the downstream lane do not count")
        << 1 << 0b1101 << 0b0010 << cell.arg(0) << cell.arg(1) << QStringList();
    // The shift is added to the existing index, 12 + 2 = 14, and both digits are replaced.
    QTest::newRow("two-digit index replaced whole") << 1 << 0b0011 << 0b0100 << cell.arg(12) << cell.arg(14) << QStringList();
    // Without the usual marker the step warns but still adjusts the bracketed number it finds: 3 +
    // 2 = 5.
    QTest::newRow("no channel_inst before the bracket")
        << 1 << 0b0011 << 0b0100 << QStringLiteral("[get_cells {u_gt[3].PRIM}]") << QStringLiteral("[get_cells {u_gt[5].PRIM}]")
        << QStringList{"Could not find \"_channel_inst\" string in transceiver LOC constraint."};
    // Text that is not a number counts as 0, so the shift alone, 2, is written along with the
    // warning.
    QTest::newRow("no number") << 1 << 0b0011 << 0b0100 << cell.arg("x") << cell.arg(2)
                               << QStringList{"Could not find valid transceiver index."};
}

void TestVivadoConstraints::adjustLocIndex()
{
    QFETCH(int, connector);
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(QString, cell);
    QFETCH(QString, adjusted);
    QFETCH(QStringList, warnings);
    CfgDB project;
    project.CoreInsertion()->LinkSettings()->Connector()->SetType(connector);
    SetLanes(project, up, down);
    IPConstraintsXil step;
    StepRecorder recorder;
    // The recorder has to be connected before the call, or the warnings compared below would not
    // reach it.
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    // The cell text is changed in place, so the fetched variable is both input and result.
    step.AdjustTransceiverLocIndex(cell);
    QCOMPARE(cell, adjusted);
    QStringList logged;
    for (const auto &line : recorder.lines) {
        // Message type 1 is a warning. The run tests rely on the same scale, where type 2 is an
        // error.
        QCOMPARE(line.type, 1u);
        logged << line.text;
    }
    QCOMPARE(logged, warnings);
}

// An empty name is the answer for a family and type pair that the step does not support, as with
// GTY on 7-series or UltraScale+.
void TestVivadoConstraints::gtTypeName_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("Artix-7 GTP") << "Artix-7" << "GTP" << "*gtpe2_i";
    QTest::newRow("Kintex-7 GTX") << "Kintex-7" << "GTX" << "*gtxe2_i";
    QTest::newRow("Virtex-7 GTH") << "Virtex-7" << "GTH" << "*gthe2_i";
    QTest::newRow("7-series GTY") << "Virtex-7" << "GTY" << "";
    QTest::newRow("UltraScale GTH") << "Kintex UltraScale" << "GTH" << "u_gthe3";
    QTest::newRow("UltraScale GTY") << "Virtex UltraScale" << "GTY" << "u_gtye3";
    QTest::newRow("UltraScale+ GTY") << "Virtex UltraScale+" << "GTY" << "";
    QTest::newRow("type compared case-sensitively") << "Kintex-7" << "gtx" << "";
}

// Only the upstream type is set, so the name must come from the upstream side together with the
// family.
void TestVivadoConstraints::gtTypeName()
{
    QFETCH(QString, family);
    QFETCH(QString, type);
    QFETCH(QString, name);
    CfgDB project;
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(family);
    project.CoreInsertion()->LinkSettings()->Upstream()->SetMgtType(type);
    IPConstraintsXil step;
    step.SetConfiguration(&project);
    QCOMPARE(step.GtTypeName(), name);
}

// The name column does two jobs: it selects the case in goldens() and starts the fixture file
// names, as in us_2019_2_pinout.tcl.
void TestVivadoConstraints::goldens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("warned");
    QTest::newRow("2019.2 UltraScale, quad PLL 0") << "us_2019_2" << "2019.2" << false;
    QTest::newRow("2023.1 UltraScale, channel PLL") << "us_2023_1" << "2023.1" << true;
    QTest::newRow("2019.2 Kintex-7 GTX at 8 Gb/s") << "k7_2019_2" << "2019.2" << false;
}

// The RTL flow's files of each case equal their reviewed goldens and evaluate on the XDC stubs
// with every placeholder filled.
void TestVivadoConstraints::goldens()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, warned);
    // A name that matches neither comparison falls through to Kintex7, so a new row for another
    // device needs its own branch here.
    const XilCase c = name == QLatin1String("us_2019_2") ? KintexU10G : name == QLatin1String("us_2023_1") ? KintexU5G : Kintex7;
    CfgDB project;
    MakeProject(project, c, 1);
    // Declared before the step, which is given its address, so that it is destroyed after the
    // step.
    MgtXilIP model;
    model.SetLinkCfg(project.CoreInsertion()->LinkSettings());
    WorkFolder work;
    PutWizardFiles(work);
    StepRecorder recorder;
    IPConstraintsXil step;
    step.SetTransceiverModel(&model);
    QCOMPARE(Run(step, project, work, recorder, version), 0u);

    QStringList warnings;
    for (const auto &line : recorder.lines) {
        // Warnings are allowed and collected, while an error fails at once with its own text as
        // the message.
        QVERIFY2(line.type < 2, qPrintable(line.text));
        if (line.type == 1)
            warnings << line.text;
    }
    QCOMPARE(warnings, warned ? QStringList{QStringLiteral("Vivado version %1 is not officially supported yet.\nContact Orvane in case of problems.").arg(version)}
                              : QStringList());

    const QMap<QString, QString> files{{QStringLiteral("pinout.tcl"), step.PinoutPath()},
                                       {QStringLiteral("timing.xdc"), step.TimingPath()}};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        CompareWithGolden(it.value(), QStringLiteral("%1/%2_%3").arg(Fixtures, name, it.key()));
        // Stops at the first file that differs, because sourcing a file already known to be wrong
        // would only add noise.
        if (QTest::currentTestFailed())
            return;
        // The stubs return a collection as a list of its own name and arguments, so a record shows
        // which ports or cells a constraint was applied to.
        const QStringList records = SourceRecorded(it.value(), QLatin1String(XdcStubs));
        // The last record has to be an empty result. A file that records nothing fails here too,
        // before last() is called on an empty list.
        QVERIFY2(!records.isEmpty() && records.last() == QStringLiteral("result "), qPrintable(records.join('\n')));
        // Template placeholders are written in angle brackets, so a remaining < means that one was
        // not filled in.
        QVERIFY2(!records.join('\n').contains(QLatin1Char('<')), qPrintable(records.join('\n')));
    }
}

// Netlist flow with the reference clock on a port of the user design: no MGT clock section, no
// dedicated clock, and both files sourced in the linked Vivado.
void TestVivadoConstraints::sharedRefClock()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(Fixtures + QStringLiteral("/shared_design.tcl")), qPrintable(standIn.Error()));
    CfgDB project;
    MakeProject(project, KintexUShared, 0);
    VivadoIntf link(&project);
    link.SetPingTimings(3600000, 1000);
    QCOMPARE(link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    MgtXilIP model;
    model.SetLinkCfg(project.CoreInsertion()->LinkSettings());
    WorkFolder work;
    PutWizardFiles(work);
    StepRecorder recorder;
    IPConstraintsXil step;
    step.SetTransceiverModel(&model);
    step.SetVivadoIntf(&link);
    const quint32 status = Run(step, project, work, recorder, QStringLiteral("2019.2"));
    // The link is closed before the status is checked, since a failing QVERIFY leaves the function
    // at once.
    link.Disconnect();
    QStringList logged;
    for (const auto &line : recorder.lines)
        logged << line.text;
    // The step's own messages are joined into the failure text, so a bad status can be traced
    // without running again.
    QVERIFY2(status == 0, qPrintable(logged.join('\n')));
    QVERIFY(step.RefClockShared());

    const QString pinout = ReadText(step.PinoutPath());
    QVERIFY(!pinout.contains(QLatin1String("MGT clock")));
    QVERIFY(pinout.endsWith(QLatin1String("\nreturn 0\n\n")));
    const QString timing = ReadText(step.TimingPath());
    // The port already carries the user design's clock, so the timing file must not define one of
    // its own for it.
    QVERIFY(!timing.contains(QLatin1String("vdr_refclk")));
    CompareWithGolden(step.PinoutPath(), Fixtures + QStringLiteral("/us_shared_pinout.tcl"));
    CompareWithGolden(step.TimingPath(), Fixtures + QStringLiteral("/us_shared_timing.xdc"));
    // Checked after both comparisons, so one run reports a difference in either file.
    if (QTest::currentTestFailed())
        return;
    const QStringList transcript = standIn.Transcript();
    QVERIFY2(transcript.contains(QStringLiteral("sourced: vdr_top_pinout.tcl 0")), qPrintable(transcript.join('\n')));
    QVERIFY2(transcript.contains(QStringLiteral("sourced: vdr_top_timing.sdc 0")), qPrintable(transcript.join('\n')));
    QVERIFY(transcript.contains(QStringLiteral("xdc: set_property PACKAGE_PIN A1 {get_ports vdr_top_wrapper_gt_TX_0_p}")));
    QCOMPARE(transcript.filter(QStringLiteral("xdc: create_clock")).size(), 2);
}

void TestVivadoConstraints::locationsFile_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<quint32>("status");
    QTest::newRow("neither project folder holds it") << "none" << IPConstraintsXil::LocationsFileMissing;
    // The path exists but cannot be read as a file, which must be told apart from a path that is
    // not there.
    QTest::newRow("a folder of that name") << "folder" << IPConstraintsXil::LocationsFileUnreadable;
    // The file opens and reads normally; lacking a LOC line, it gives the same status as one that
    // cannot be read.
    QTest::newRow("no LOC line") << "empty" << IPConstraintsXil::LocationsFileUnreadable;
}

// The wizard's placement file: missing, unreadable, or without a LOC line.
void TestVivadoConstraints::locationsFile()
{
    QFETCH(QString, layout);
    QFETCH(quint32, status);
    CfgDB project;
    MakeProject(project, KintexU5G, 1);
    MgtXilIP model;
    model.SetLinkCfg(project.CoreInsertion()->LinkSettings());
    WorkFolder work;
    const QString srcs = work.Path() + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/ip");
    QDir().mkpath(srcs);
    if (layout == QLatin1String("folder"))
        QDir().mkpath(srcs + QStringLiteral("/vdr_gt_cpll.xdc"));
    if (layout == QLatin1String("empty"))
        QVERIFY(WriteText(srcs + QStringLiteral("/vdr_gt_cpll.xdc"), "# nothing placed\n"));
    StepRecorder recorder;
    IPConstraintsXil step;
    step.SetTransceiverModel(&model);
    QCOMPARE(Run(step, project, work, recorder, QStringLiteral("2019.2")), status);
    // The error has to be the last message, with no further output after the failure.
    QCOMPARE(recorder.lines.last().type, 2u);
    // The message ends with the status as eight hexadecimal digits, padded with zeros, so the
    // logged id and the return value cannot drift apart.
    QVERIFY(recorder.lines.last().text.endsWith(QStringLiteral("0x%1").arg(status, 8, 16, QLatin1Char('0'))));
}

// Repeats the setup from Run by hand, because Run would put the template in place. No model and no
// wizard files are given either, and the expected status is still the one for timing exceptions.
void TestVivadoConstraints::missingTemplate()
{
    CfgDB project;
    MakeProject(project, Kintex7, 1);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsXil step;
    LayOutStepIds(1, false);
    Bind(step, project, work, recorder);
    step.SetToolVersion(QStringLiteral("2019.2"));
    QCOMPARE(step.Run(), IPConstraints::TimingExceptionsFailed);
    QCOMPARE(recorder.lines.last().text, QStringLiteral("Failed to assign timing exceptions.\nMessage id : 0x80030507"));
}

void TestVivadoConstraints::gtCommon_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("refBank");
    QTest::addColumn<int>("refClock");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("expected");
    const QString cell = QStringLiteral(
        "[get_cells -hierarchical -regexp .*i_vdr_top/i_vdr_top_core/u_lnk/u_gt/g_refck_buf.u_refck/u_refclk]");
    QTest::newRow("GTH, reference clock 1 one bank above: row 8/4 + 1")
        << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "225" << 1 << "GTHE3_CHANNEL_X0Y8"
        << QStringList{"set_property BEL GTHE3_COMMON.IBUFDS1_GTE3 " + cell, "set_property LOC GTHE3_COMMON_X0Y3 " + cell};
    // Four channels share one COMMON, so the row is 13 / 4 = 3 in whole numbers. The reference
    // clock is in bank 224 like the transceivers, which adds nothing, and column X1 is carried
    // over.
    QTest::newRow("GTY keeps its prefix as suffix, same bank")
        << "Virtex UltraScale" << "xcvu095-ffva2104-2-e" << "224" << 0 << "GTYE3_CHANNEL_X1Y13"
        << QStringList{"set_property BEL GTYE3_COMMON.IBUFDS0_GTYE3 " + cell, "set_property LOC GTYE3_COMMON_X1Y3 " + cell};
    // Channel row 4 gives 4 / 4 = 1, and bank 223 is one below 224, so the row is 1 - 1 = 0.
    QTest::newRow("reference clock one bank below") << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "223" << 0
                                                    << "GTHE3_CHANNEL_X0Y4"
                                                    << QStringList{"set_property BEL GTHE3_COMMON.IBUFDS0_GTE3 " + cell,
                                                                   "set_property LOC GTHE3_COMMON_X0Y0 " + cell};
    // No buffer constraint is written for this family: the call succeeds and leaves the text
    // empty.
    QTest::newRow("7-series: nothing") << "Kintex-7" << "xc7k70tfbg484-2" << "224" << 0 << "GTXE2_CHANNEL_X0Y4" << QStringList();
}

// The reference-clock buffer of the GT COMMON next to the first placed channel, written as the
// wizard's placement leaves it and sourced on the XDC stubs.
void TestVivadoConstraints::gtCommon()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, refBank);
    QFETCH(int, refClock);
    QFETCH(QString, site);
    QFETCH(QStringList, expected);
    CfgDB project;
    MakeProject(project, KintexU5G, 1);
    // Replaces the part set by MakeProject but keeps the 5 Gb/s link, so the channel PLL's file
    // written below is still the one read.
    SetPart(project, family, part, QStringLiteral("224"));
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    // The transceivers stay in bank 224, so the difference between this bank and 224 decides how
    // far the COMMON row moves.
    link->RefClock()->SetBank(refBank);
    link->RefClock()->SetRefClock(refClock);
    MgtXilIP model;
    model.SetLinkCfg(link);
    WorkFolder work;
    const QString srcs = work.Path() + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/ip");
    QDir().mkpath(srcs);
    QVERIFY(WriteText(srcs + QStringLiteral("/vdr_gt_cpll.xdc"),
                      QStringLiteral("set_property LOC %1 [get_cells -hierarchical -filter {NAME =~ *gen_channel_container[1].*channel_inst[0].PRIM}]\n")
                          .arg(site)
                          .toUtf8()));
    StepRecorder recorder;
    IPConstraintsXil step;
    step.SetTransceiverModel(&model);
    Bind(step, project, work, recorder);
    QString placed;
    QTextStream placement(&placed);
    // Has to run before GtCommonConstraints, which takes only a stream and so depends on the step
    // having read the channel site here. The text in placed is not compared.
    QCOMPARE(step.TransceiverLocConstraints(placement), 0u);
    QString text;
    QTextStream out(&text);
    QCOMPARE(step.GtCommonConstraints(out), 0u);
    out.flush();
    // join() puts no newline after the last line, so one is added; the empty case must not contain
    // even that.
    QCOMPARE(text, expected.isEmpty() ? QString() : expected.join('\n') + '\n');
    if (expected.isEmpty())
        return;
    const QString script = work.Scripts() + QStringLiteral("/common.xdc");
    QVERIFY(WriteText(script, text.toUtf8()));
    const QStringList records = SourceRecorded(script, QLatin1String(XdcStubs));
    // Two set_property calls and the closing result record.
    QCOMPARE(records.size(), 3);
    // Compares the first three words only. The stubs turn the bracketed cell query into a list, so
    // the rest of the line no longer matches the written text.
    QCOMPARE(records.at(0).section(' ', 0, 2), QStringLiteral("set_property BEL ") + expected.at(0).section(' ', 2, 2));
    // The list form loses the square brackets, but the pattern itself must come through Tcl
    // unchanged.
    QVERIFY2(records.at(1).contains(QLatin1String("get_cells -hierarchical -regexp .*i_vdr_top/i_vdr_top_core/u_lnk/u_gt/g_refck_buf.u_refck/u_refclk")),
             qPrintable(records.at(1)));
}

// Runs without a display but still creates the core application object that Qt's event handling
// needs. The moc include after it is required because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestVivadoConstraints)
#include "tst_VivadoConstraints.moc"
