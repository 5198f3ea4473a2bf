#include "ConstraintsFixture.h"

#include "coregen/constraints/IPConstraintsAlt.h"
#include "coregen/constraints/IPConstraintsAltQPro.h"
#include "coregen/constraints/IPConstraintsAltQStd.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "support/QuartusStandIns.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

#include <QTextStream>

using namespace ConstraintsFixture;

namespace {

// Arria 10 part whose bank GXBL1C has lanes 0 to 5: transmit p legs A1 E1 J1 N1 U1 AA1, receive
// p legs C1 G1 L1 R1 W1 AC1, reference clocks 0 and 1 on AE1 and AG1.
const char *const A10Part = "10AX048H2F34E2SG";
const char *const A10Bank = "GXBL1C";
// The index is the lane number in the bank, and equally the bit number in the masks given to
// SetLanes: mask 0b1010 enables lanes 1 and 3, which means transmit pins E1 and N1.
const char *const TxPins[] = {"A1", "E1", "J1", "N1", "U1", "AA1"};
const char *const RxPins[] = {"C1", "G1", "L1", "R1", "W1", "AC1"};

// Builds the record expected for one pin location. Loc("AB12", "SCL") gives
// "set_location_assignment PIN_AB12 -to vdr_top_wrapper_SCL", so the wrapper's entity name is part
// of each expected port.
QString Loc(const QString &pin, const QString &port)
{
    return QStringLiteral("set_location_assignment PIN_%1 -to vdr_top_wrapper_%2").arg(pin, port);
}

// The assignment argument holds both name and value, separated by a blank. A value that itself
// contains a blank must come in braces, as in "IO_STANDARD {2.5 V}", because that is how Tcl
// writes such a word in a list.
QString Asg(const QString &assignment, const QString &port)
{
    return QStringLiteral("set_instance_assignment -name %1 -to vdr_top_wrapper_%2").arg(assignment, port);
}

// Expected on both the transmit and the receive port of a lane that is used in both directions.
// The two ports can carry different numbers, since each direction may be counted on its own.
QString Merge(const QString &port)
{
    return Asg(QStringLiteral("XCVR_RECONFIG_GROUP MERGE_TX_RX"), port);
}

// The {*} hands the arguments on as separate words. Without it the recorder would get them as one
// nested list and the records would no longer match the texts built by Loc and Asg.
const char *const PinoutStubs = "proc set_location_assignment {args} { record set_location_assignment {*}$args }\n"
                                "proc set_instance_assignment {args} { record set_instance_assignment {*}$args }\n";

// Stubs of the SDC commands: collections are their patterns, constraints are recorded.
const char *const SdcStubs = "proc get_ports {p} { return [list port $p] }\n"
                             "proc get_nets {p} { return [list net $p] }\n"
                             "proc get_registers {p} { return [list reg $p] }\n"
                             "proc get_clocks {p} { return [list clock $p] }\n"
                             "proc query_collection {args} { return [lindex $args end] }\n"
                             "proc create_clock {args} { record create_clock {*}$args }\n"
                             "proc set_false_path {args} { record set_false_path {*}$args }\n"
                             "proc derive_pll_clocks {} { record derive_pll_clocks }\n"
                             "proc derive_clock_uncertainty {} { record derive_clock_uncertainty }\n";

// Lets two record lists be compared without regard to order, while duplicates and missing entries
// still show.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// An Arria 10 project with SCL on AB12 at 2.5 V and SDA on AC12 at 3.0 V, 156.25 MHz reference
// clock 0 and one capture unit.
void MakeProject(CfgDB &project, int flow)
{
    // Flow 1 is the RTL flow and flow 0 the netlist flow. The flow decides how receive lanes are
    // numbered, whether the pinout script returns 0, and which instance name the timing file sets.
    project.SetFlow(flow);
    SetPart(project, QStringLiteral("Arria 10"), QLatin1String(A10Part), QLatin1String(A10Bank));
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Downstream()->SetSclPin(QStringLiteral("AB12"));
    // The type numbers select the I/O standard: 3 is expected in the pinout as "2.5 V" and 4, set
    // for SDA below, as "3.0-V LVCMOS". Two different values show up a mix-up of the two pins.
    link->Downstream()->SetSclType(3);
    link->Downstream()->SetSdaPin(QStringLiteral("AC12"));
    link->Downstream()->SetSdaType(4);
    // 156.25 MHz gives a period of 6.4 ns and lies in the range where the start-up clock is
    // undivided, so a project left as it is gets the two g_bypass false paths in its timing file.
    link->RefClock()->SetFrequency(156250000);
    link->RefClock()->SetLineRate(10312500000LL);
    link->RefClock()->SetRefClock(0);
    // Clears whatever units a new project starts with, so that the count is exactly one. The tests
    // that look for nrCaptureUnits 1 or 3 rely on this.
    project.CoreInsertion()->CaptureUnits()->RemoveAllCaptureUnits();
    project.CoreInsertion()->CaptureUnits()->AddCaptureUnit(true);
}

} // namespace

// The Quartus constraints step: the pinout script and the SDC file, checked by sourcing them in
// tclsh with recording stubs of the Quartus commands, and the edition hooks of the lane and
// reference-clock pins.
class TestQuartusConstraints : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the other slots and then runs the tests in the order
    // declared here. A slot ending in _data is not a test: it supplies the rows for the slot of
    // the same name.
    void initTestCase();
    void pinout_data();
    void pinout();
    void i2cPinRefused_data();
    void i2cPinRefused();
    void transceiverIo_data();
    void transceiverIo();
    void refClockIo();
    void sdcClock_data();
    void sdcClock();
    void falsePathSpelling_data();
    void falsePathSpelling();
    void timingExceptions_data();
    void timingExceptions();
    void unwritableFiles_data();
    void unwritableFiles();
    void missingTemplate();
    void netlistFlowSourcing();
    void netlistFlowWithoutLink();

private:
    // Runs an IPConstraintsAlt on the project in the work folder (with the Quartus Standard timing
    // template in src): the status.
    quint32 RunStep(IPConstraints &step, CfgDB &project, WorkFolder &work, StepRecorder &recorder);
    void SetQuartus(const QByteArray &version, const QByteArray &edition);

    // Created in initTestCase and kept for the life of the test object, because SetQuartus writes
    // its variables through it.
    std::unique_ptr<QuartusStandIns::Environment> m_env;
};

void TestQuartusConstraints::initTestCase()
{
    // The projects below name real parts, so the database has to be loaded before the first of
    // them is built.
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    m_env = std::make_unique<QuartusStandIns::Environment>();
    QuartusStandIns::SetToolFolder(QuartusStandIns::Bin64());
    // The baseline for the whole class: tests that expect the escaped spelling, such as
    // "\g_bypass:u_rst_sync", depend on a Standard edition.
    SetQuartus("20.1.0", "Standard");
}

void TestQuartusConstraints::SetQuartus(const QByteArray &version, const QByteArray &edition)
{
    // Both variables must be set before QuartusVersion is called, or it would still see the
    // previous values. A failing QCOMPARE in here marks the test as failed but only leaves this
    // helper; the calling test carries on.
    m_env->Set("VELDRIX_STANDIN_VERSION", version);
    m_env->Set("VELDRIX_STANDIN_EDITION", edition);
    QString text;
    QCOMPARE(QuartusVersion(text, true), 0u);
}

quint32 TestQuartusConstraints::RunStep(IPConstraints &step, CfgDB &project, WorkFolder &work, StepRecorder &recorder)
{
    // The step ids depend on the flow, so they are laid out anew before each run: the tests find
    // this step's status under id 4 in the RTL flow and under id 6 in the netlist flow.
    LayOutStepIds(project.Flow(), false);
    // The step consumes the template, as sdcClock checks, so each run needs a fresh copy. If the
    // copy fails, 0xdead is returned, which is neither 0 nor a status the tests expect, so the
    // caller's comparison fails.
    if (!work.PutTemplate(QStringLiteral("quartus/timing_exceptions.sdc"), QStringLiteral("timing_exceptions.sdc")))
        return 0xdead;
    Bind(step, project, work, recorder);
    return step.Run();
}

void TestQuartusConstraints::pinout_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("refClock");
    QTest::addColumn<QStringList>("expected");

    const QString refClk0 = Loc(QStringLiteral("AE1"), QStringLiteral("gt_RefClk_p"));
    // Used only by the row with link type 0. With a transceiver downstream link the pinout must
    // name neither SCL nor SDA.
    const QStringList i2c{Loc(QStringLiteral("AB12"), QStringLiteral("SCL")),
                          Asg(QStringLiteral("IO_STANDARD {2.5 V}"), QStringLiteral("SCL")),
                          Loc(QStringLiteral("AC12"), QStringLiteral("SDA")),
                          Asg(QStringLiteral("IO_STANDARD {3.0-V LVCMOS}"), QStringLiteral("SDA"))};
    // The last record holds what the sourced script returned. RTL scripts return nothing, which
    // leaves the blank at the end; the netlist script ends in "return 0" and gives "result 0".
    const QString rtl = QStringLiteral("result ");

    // Port numbers count the enabled lanes and not their places in the bank: mask 0b1010 puts lane
    // 1 (E1) on gt_TX_0_p and lane 3 (N1) on gt_TX_1_p.
    QTest::newRow("I2C pins, lanes 1 and 3 numbered 0 and 1, no receive pin")
        << 1 << 0 << 0b1010 << 0 << 0
        << (i2c + QStringList{Loc(TxPins[1], "gt_TX_0_p"), Loc(TxPins[3], "gt_TX_1_p"), refClk0, rtl});
    // Receive lanes are counted separately in the RTL flow. Lane 3 is the second transmitter but
    // the only receiver, so its ports are gt_TX_1_p on N1 and gt_RX_0_p on R1, and both get the
    // merge assignment.
    QTest::newRow("RTL, downstream lane 3: one receive lane, merged with its transmitter")
        << 1 << 1 << 0b1010 << 0b1000 << 0
        << QStringList{Loc(TxPins[1], "gt_TX_0_p"), Loc(TxPins[3], "gt_TX_1_p"), Merge("gt_TX_1_p"),
                       Loc(RxPins[3], "gt_RX_0_p"), Merge("gt_RX_0_p"), refClk0, rtl};
    // Here the receive port takes the number of its transmitter, so lane 3 is gt_RX_1_p. Lane 1
    // gets its receive pin G1 too, but no merge assignment, as it is not a downstream lane.
    QTest::newRow("netlist flow: every enabled lane's receive pin with its own number")
        << 0 << 1 << 0b1010 << 0b1000 << 0
        << QStringList{Loc(TxPins[1], "gt_TX_0_p"), Loc(RxPins[1], "gt_RX_0_p"), Loc(TxPins[3], "gt_TX_1_p"),
                       Merge("gt_TX_1_p"), Loc(RxPins[3], "gt_RX_1_p"), Merge("gt_RX_1_p"), refClk0,
                       QStringLiteral("result 0")};
    // Lane 3 is set in the downstream mask only. A lane missing from the upstream mask is skipped
    // altogether, so neither N1 nor R1 appears.
    QTest::newRow("downstream lane without its upstream flag: no receive pin")
        << 1 << 1 << 0b0010 << 0b1000 << 0 << QStringList{Loc(TxPins[1], "gt_TX_0_p"), refClk0, rtl};
    QTest::newRow("no lane: the reference clock only") << 1 << 1 << 0 << 0 << 1
                                                       << QStringList{Loc(QStringLiteral("AG1"), "gt_RefClk_p"), rtl};
    // The bank has reference clocks 0 and 1 only. Index 3 leaves out the clock's location line,
    // and the step still ends with status 0.
    QTest::newRow("no pin for the reference clock index")
        << 1 << 1 << 0b0001 << 0 << 3 << QStringList{Loc(TxPins[0], "gt_TX_0_p"), rtl};
}

void TestQuartusConstraints::pinout()
{
    QFETCH(int, flow);
    QFETCH(int, linkType);
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(int, refClock);
    QFETCH(QStringList, expected);

    CfgDB project;
    MakeProject(project, flow);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(linkType);
    project.CoreInsertion()->LinkSettings()->RefClock()->SetRefClock(refClock);
    SetLanes(project, up, down);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    QCOMPARE(RunStep(step, project, work, recorder), 0u);

    const QString path = work.Scripts() + QStringLiteral("/vdr_top_pinout.tcl");
    QCOMPARE(step.PinoutPath(), path);
    // Compared as sorted lists, so this checks which commands are issued but not their order. The
    // order of the sections is checked on the text that follows.
    QCOMPARE(Sorted(SourceRecorded(path, QLatin1String(PinoutStubs))), Sorted(expected));

    // The sections in their order; the netlist flow hands 0 back to the tool.
    const QString text = ReadText(path);
    const int data = text.indexOf(QLatin1String("\n#\n# MGT data\n#\n"));
    QVERIFY(data >= 0);
    QVERIFY(text.indexOf(QLatin1String("\n#\n# MGT clock\n#\n")) > data);
    QCOMPARE(text.contains(QLatin1String("# I2C bus")), linkType == 0);
    // Without the I2C section the file starts directly with the data heading, newline included, so
    // the heading is found at position 0.
    if (linkType == 1)
        QCOMPARE(data, 0);
    QCOMPARE(text.endsWith(QLatin1String("\n\nreturn 0\n\n")), flow == 0);
    // The id works out as 4 + 2 * 0 = 4 for the RTL flow and 4 + 2 * 1 = 6 for the netlist flow.
    // Only the first four characters count, since more text may follow "Done".
    QCOMPARE(recorder.LastStatus(4u + 2u * uint(flow == 0)).left(4), QStringLiteral("Done"));
}

void TestQuartusConstraints::i2cPinRefused_data()
{
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    // Unquoted in a script, the semicolons would end the location command and start a second one.
    // The other rows cover a blank inside the name and an empty name.
    QTest::newRow("Tcl command in SCL") << QStringLiteral("AB12]; exec touch pwned; #") << QStringLiteral("AC12");
    QTest::newRow("blank in SDA") << QStringLiteral("AB12") << QStringLiteral("AC 12");
    QTest::newRow("empty SCL") << QString() << QStringLiteral("AC12");
}

// A pin text reaches a Tcl script only as a package-pin name.
void TestQuartusConstraints::i2cPinRefused()
{
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    CfgDB project;
    MakeProject(project, 1);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSclPin(scl);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSdaPin(sda);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    QCOMPARE(RunStep(step, project, work, recorder), IPConstraints::PinoutFileFailed);
    // The name is refused before either file exists, so no half-written script is left that could
    // be sourced.
    QVERIFY(!QFile::exists(step.PinoutPath()));
    QVERIFY(!QFile::exists(work.Scripts() + QStringLiteral("/vdr_top_timing.sdc")));
    // The second line gives the reason and the third the step's own failure message, so the reason
    // has to be logged first.
    QCOMPARE(recorder.lines.size(), 3);
    QVERIFY(recorder.lines.at(1).text.contains(QLatin1String("is not a package pin name")));
    QCOMPARE(recorder.lines.at(2).text, QStringLiteral("Failed to create pinout file.\nMessage id : 0x80030505"));
    QCOMPARE(recorder.LastStatus(4).left(5), QStringLiteral("Error"));
}

void TestQuartusConstraints::transceiverIo_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("port");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<int>("division");
    QTest::addColumn<int>("vccGxb");
    QTest::addColumn<QStringList>("expected");

    // Builds the receive lines for a family tag such as A10. The first four do not depend on
    // speed. The fast set applies above 6.6 Gb/s and the other set up to and including that rate.
    // The order matters, because the result is compared as one text.
    auto rx = [](const QString &f, const QString &supply, bool fast) {
        QStringList lines{QStringLiteral("XCVR_%1_RX_LINK SR").arg(f), QStringLiteral("XCVR_%1_RX_TERM_SEL R_R1").arg(f),
                          QStringLiteral("XCVR_VCCR_VCCT_VOLTAGE %1").arg(supply),
                          QStringLiteral("XCVR_%1_RX_ADP_VGA_SEL RADP_VGA_SEL_4").arg(f)};
        if (fast)
            lines << QStringLiteral("XCVR_%1_RX_ONE_STAGE_ENABLE NON_S1_MODE").arg(f)
                  << QStringLiteral("XCVR_%1_RX_ADP_CTLE_ACGAIN_4S RADP_CTLE_ACGAIN_4S_4").arg(f)
                  << QStringLiteral("XCVR_%1_RX_EQ_DC_GAIN_TRIM NO_DC_GAIN").arg(f);
        else
            lines << QStringLiteral("XCVR_%1_RX_ONE_STAGE_ENABLE S1_MODE").arg(f)
                  << QStringLiteral("XCVR_%1_RX_ADP_CTLE_EQZ_1S_SEL RADP_CTLE_EQZ_1S_SEL_3").arg(f)
                  << QStringLiteral("XCVR_%1_RX_EQ_DC_GAIN_TRIM STG2_GAIN7").arg(f);
        return lines << QStringLiteral("IO_STANDARD \"HIGH SPEED DIFFERENTIAL I/O\"");
    };
    const QString a10 = QStringLiteral("Arria 10"), c10 = QStringLiteral("Cyclone 10");
    const QString a10Part = QLatin1String(A10Part), c10Part = QStringLiteral("10CX085YU484E5G");
    const QString rxPort = QStringLiteral("vdr_top_wrapper_gt_RX_0_p");
    // The rate that counts is the line rate divided by the link rate division: 10.3125 / 1 is
    // above 6.6 and selects the fast set, while 10.3125 / 2 = 5.15625 in the next row selects the
    // slower one.
    QTest::newRow("A10 receive 10.3125 Gb/s, division 1") << a10 << a10Part << rxPort << 10312500000LL << 1 << 950
                                                           << rx("A10", "0_9V", true);
    QTest::newRow("A10 receive 10.3125 Gb/s, division 2") << a10 << a10Part << rxPort << 10312500000LL << 2 << 950
                                                           << rx("A10", "0_9V", false);
    // Pins the limit itself: 6.6 Gb/s still belongs to the slower set. The supply of 1120 mV is
    // written as 1_1V.
    QTest::newRow("A10 receive exactly 6.6 Gb/s") << a10 << a10Part << rxPort << 6600000000LL << 1 << 1120
                                                  << rx("A10", "1_1V", false);
    // A division of 0 must not reach the calculation as a divisor. Taken as 1 it leaves 10.3125
    // Gb/s and therefore the fast set.
    QTest::newRow("A10 division 0 counts as 1") << a10 << a10Part << rxPort << 10312500000LL << 0 << 950
                                                << rx("A10", "0_9V", true);
    QTest::newRow("C10 transmit at 1030 mV")
        << c10 << c10Part << QStringLiteral("vdr_top_wrapper_gt_TX_1_p") << 6600000000LL << 1 << 1030
        << QStringList{"XCVR_C10_TX_LINK SR", "XCVR_C10_TX_SLEW_RATE_CTRL SLEW_R5", "XCVR_VCCR_VCCT_VOLTAGE 1_0V",
                       "IO_STANDARD \"HIGH SPEED DIFFERENTIAL I/O\""};
    // 1000 mV matches none of the known supplies, although 1030 mV is written as 1_0V. The
    // assignment is still written with nothing after its name, which leaves two blanks before
    // "-to" in the expected line.
    QTest::newRow("unknown supply: empty value") << c10 << c10Part << QStringLiteral("vdr_top_wrapper_gt_TX_0_p")
                                                 << 6600000000LL << 1 << 1000
                                                 << QStringList{"XCVR_C10_TX_LINK SR", "XCVR_C10_TX_SLEW_RATE_CTRL SLEW_R5",
                                                                "XCVR_VCCR_VCCT_VOLTAGE ",
                                                                "IO_STANDARD \"HIGH SPEED DIFFERENTIAL I/O\""};
    // Stratix 10 gets no lane assignments from this hook, so the expected text is empty for both
    // editions.
    QTest::newRow("S10: nothing") << QStringLiteral("Stratix 10") << QStringLiteral("1SG280LU2F50E1VG") << rxPort
                                  << 10312500000LL << 1 << 950 << QStringList();
}

// The lane-pin assignments, the same for both editions.
void TestQuartusConstraints::transceiverIo()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, port);
    QFETCH(qint64, lineRate);
    QFETCH(int, division);
    QFETCH(int, vccGxb);
    QFETCH(QStringList, expected);

    CfgDB project;
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(family);
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->RefClock()->SetLineRate(lineRate);
    link->RefClock()->SetVccGxb(vccGxb);
    link->Downstream()->SetLinkRateDivision(division);
    // Every line is aimed at the same port. Unlike in the pinout test, the text is compared
    // character by character, so order, blanks and line ends all count.
    QString want;
    for (const QString &line : expected)
        want += QStringLiteral("set_instance_assignment -name %1 -to %2\n").arg(line, port);

    IPConstraintsAltQStd standard;
    IPConstraintsAltQPro pro;
    // One project serves both editions, and the hook needs only the configuration: no work folder,
    // step ids or run.
    for (IPConstraints *step : {static_cast<IPConstraints *>(&standard), static_cast<IPConstraints *>(&pro)}) {
        step->SetConfiguration(&project);
        QString text;
        QTextStream out(&text);
        step->TransceiverIoConstraints(out, port);
        out.flush();
        QCOMPARE(text, want);
    }
}

// The reference-clock pin's assignments by edition, for every family.
void TestQuartusConstraints::refClockIo()
{
    // Two families with the same expected text show that the edition alone picks the termination
    // assignment. Standard writes the name with A10 in it even for Stratix 10 and Cyclone 10.
    for (const char *family : {"Stratix 10", "Cyclone 10"}) {
        CfgDB project;
        project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(QLatin1String(family));
        IPConstraintsAltQStd standard;
        IPConstraintsAltQPro pro;
        QString std, pr;
        QTextStream stdOut(&std), proOut(&pr);
        standard.SetConfiguration(&project);
        pro.SetConfiguration(&project);
        standard.RefClockIoConstraints(stdOut, QStringLiteral("p"));
        pro.RefClockIoConstraints(proOut, QStringLiteral("p"));
        stdOut.flush();
        proOut.flush();
        QCOMPARE(std, QStringLiteral("set_instance_assignment -name IO_STANDARD LVDS -to p\n"
                                     "set_instance_assignment -name XCVR_A10_REFCLK_TERM_TRISTATE TRISTATE_OFF -to p\n"));
        QCOMPARE(pr, QStringLiteral("set_instance_assignment -name IO_STANDARD LVDS -to p\n"
                                    "set_instance_assignment -name XCVR_REFCLK_PIN_TERMINATION AC_COUPLING -to p\n"));
    }
}

void TestQuartusConstraints::sdcClock_data()
{
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("falsePaths");
    // The period is 1000 divided by the frequency in MHz, in nanoseconds: 1000 / 125 = 8. Longer
    // results are written with six significant digits, so 1000 / 644.53125 = 1.551515... becomes
    // 1.55152.
    QTest::newRow("125 MHz") << 125000000LL << QStringLiteral("8") << true;
    QTest::newRow("156.25 MHz") << 156250000LL << QStringLiteral("6.4") << true;
    QTest::newRow("644.53125 MHz") << 644531250LL << QStringLiteral("1.55152") << false;
    // This row and the next enclose the point where the start-up clock becomes divided. It lies
    // above 249.4 and no higher than 249.5 MHz, so a plain comparison with 250 MHz would fail the
    // second row.
    QTest::newRow("249.4 MHz, undivided") << 249400000LL << QStringLiteral("4.00962") << true;
    QTest::newRow("249.5 MHz, divided") << 249500000LL << QStringLiteral("4.00802") << false;
}

// The clock section, sourced with the SDC stubs.
void TestQuartusConstraints::sdcClock()
{
    QFETCH(qint64, frequency);
    QFETCH(QString, period);
    QFETCH(bool, falsePaths);

    CfgDB project;
    MakeProject(project, 1);
    project.CoreInsertion()->LinkSettings()->RefClock()->SetFrequency(frequency);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    QCOMPARE(RunStep(step, project, work, recorder), 0u);
    const QString path = work.Scripts() + QStringLiteral("/vdr_top_timing.sdc");
    QCOMPARE(step.TimingPath(), path);
    QVERIFY2(!QFile::exists(work.Src() + QStringLiteral("/timing_exceptions.sdc")), "the template is used up");

    const QStringList records = SourceRecorded(path, QLatin1String(SdcStubs));
    // Guards the mid() calls below: the three clock commands must be followed by at least one
    // exception.
    QVERIFY2(records.size() > 3, qPrintable(records.join('\n')));
    QCOMPARE(records.mid(0, 3),
             (QStringList{QStringLiteral("create_clock -name vdr_top_wrapper_vdr_refclk -period %1 {port vdr_top_wrapper_gt_RefClk_p}").arg(period),
                          "derive_pll_clocks", "derive_clock_uncertainty"}));
    // The doubled backslash is C++ escaping; the pattern holds a single one. The braces come from
    // Tcl, which needs them around a word containing brackets and backslashes.
    const QStringList bypass{"set_false_path -to {net {*u_veldrix_xcvr|u_sta_ck|\\g_bypass:u_rst_sync|sync_rst[0][*]}}",
                             "set_false_path -to {net {*u_veldrix_xcvr|u_sta_ck|\\g_bypass:u_rst_sync|out_rst_n[0]}}"};
    // Checks both directions at once: with an undivided clock records 3 and 4 must be exactly
    // these two paths, and with a divided clock they must be something else.
    QCOMPARE(records.mid(3, 2) == bypass, falsePaths);
    const QString text = ReadText(path);
    QVERIFY(text.startsWith(QLatin1String("\nset vdr_top_entity_name vdr_top_wrapper\nset vdr_top_inst_name blk_vdr.u_core\n"
                                          "\n#\n# Clock constraints\n#\nset ref_clock_name ${vdr_top_entity_name}_vdr_refclk\n")));
}

void TestQuartusConstraints::falsePathSpelling_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<bool>("dotted");
    QTest::newRow("Standard 20.1") << QByteArray("20.1.0") << QByteArray("Standard") << false;
    // 19.2 and 19.3 lie on either side of the change in Quartus Pro. The Standard row uses a later
    // version and still expects the escaped form, so the version alone does not decide.
    QTest::newRow("Pro 19.2") << QByteArray("19.2.0") << QByteArray("Pro") << false;
    QTest::newRow("Pro 19.3") << QByteArray("19.3.0") << QByteArray("Pro") << true;
    QTest::newRow("Pro 20.1") << QByteArray("20.1.0") << QByteArray("Pro") << true;
}

// Quartus Pro from 19.3 names the generate block with a dot, older versions in escaped form.
void TestQuartusConstraints::falsePathSpelling()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, edition);
    QFETCH(bool, dotted);
    SetQuartus(version, edition);
    CfgDB project;
    MakeProject(project, 1);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    const quint32 status = RunStep(step, project, work, recorder);
    // Restored before the first check, because a failing QCOMPARE leaves the test at once and
    // would hand the Pro edition on to later tests, which expect the escaped spelling.
    SetQuartus("20.1.0", "Standard");
    QCOMPARE(status, 0u);
    const QString text = ReadText(step.TimingPath());
    QCOMPARE(text.contains(QLatin1String("|u_sta_ck|g_bypass.u_rst_sync|sync_rst[0][*]}")), dotted);
    QCOMPARE(text.contains(QLatin1String("|u_sta_ck|\\g_bypass:u_rst_sync|sync_rst[0][*]}")), !dotted);
    // One mention for each of the two nets. Together with the checks above this rules out a file
    // that holds both spellings.
    QCOMPARE(text.count(QLatin1String("g_bypass")), 2);
}

void TestQuartusConstraints::timingExceptions_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("linkType");
    QTest::newRow("RTL, I2C downstream") << 1 << 0;
    QTest::newRow("RTL, transceiver downstream") << 1 << 1;
    QTest::newRow("netlist flow, transceiver downstream") << 0 << 1;
}

// The template's exceptions for three capture units, with the full-duplex lines by link type.
void TestQuartusConstraints::timingExceptions()
{
    QFETCH(int, flow);
    QFETCH(int, linkType);
    CfgDB project;
    MakeProject(project, flow);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(linkType);
    // MakeProject has already added one unit, so two more make three.
    for (int u = 0; u < 2; ++u)
        project.CoreInsertion()->CaptureUnits()->AddCaptureUnit(true);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    VivadoStandIn standIn;
    VivadoIntf link(&project);
    if (flow == 0) {
        QVERIFY2(standIn.Start(), qPrintable(standIn.Error()));
        link.SetPingTimings(3600000, 1000);
        QCOMPARE(link.Connect({"127.0.0.1"}, standIn.Port()), 0);
        QVERIFY(standIn.Switch(QStringLiteral("answer 0")));
        step.SetVivadoIntf(&link);
    }
    const quint32 status = RunStep(step, project, work, recorder);
    // Runs before the status is checked, so the link is closed even when that check ends the test.
    // In the RTL flow it was never connected.
    link.Disconnect();
    QCOMPARE(status, 0u);
    const QString text = ReadText(step.TimingPath());
    QVERIFY(text.contains(QLatin1String("\nset nrCaptureUnits 3\n")));
    // Neither the placeholder for the unit count nor the marker of the full-duplex lines may
    // survive from the template, whichever link type is set.
    QVERIFY(!text.contains(QLatin1String("<nrcu>")));
    QVERIFY(!text.contains(QLatin1String("# only for FULL DUPLEX #")));
    QVERIFY(text.contains(flow == 0 ? QLatin1String("\nset vdr_top_inst_name $vdr_top_entity_name\n")
                                    : QLatin1String("\nset vdr_top_inst_name blk_vdr.u_core\n")));

    const QStringList records = SourceRecorded(step.TimingPath(), QLatin1String(SdcStubs));
    // Sorts the records by what they refer to: clock collections occur in the full-duplex
    // exceptions, and "u_cfg|*" in the paths between the configuration block and a capture unit.
    QStringList clockPaths, unitPaths;
    for (const QString &r : records) {
        if (r.contains(QLatin1String("{clock ")))
            clockPaths << r;
        if (r.contains(QLatin1String("u_cfg|*")))
            unitPaths << r;
    }
    // Two paths each way for every unit, the units numbered 0 to 2.
    QVERIFY2(unitPaths.size() == 6, qPrintable(unitPaths.join('\n')));
    QVERIFY(unitPaths.last().contains(QLatin1String("|\\g_w2:u_fe|*")));
    const QStringList duplex{"set_false_path -from {clock *|rx_clkout*} -to {clock *|tx_clkout*}",
                             "set_false_path -from {clock *|tx_clkout*} -to {clock *|rx_clkout*}"};
    // Full duplex exists only with a transceiver downstream, so with I2C the list must be empty.
    // With link type 1 the order of the two lines counts as well.
    QCOMPARE(clockPaths, linkType == 1 ? duplex : QStringList());
}

void TestQuartusConstraints::unwritableFiles_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("pinout") << QStringLiteral("vdr_top_pinout.tcl") << IPConstraints::PinoutFileFailed
                            << QStringLiteral("Failed to create pinout file. Cannot write ./vdr_top_pinout.tcl: Is a "
                                              "directory.\nMessage id : 0x80030505");
    QTest::newRow("timing") << QStringLiteral("vdr_top_timing.sdc") << IPConstraints::TimingFileFailed
                            << QStringLiteral("Failed to create timing file. Cannot write ./vdr_top_timing.sdc: Is a "
                                              "directory.\nMessage id : 0x80030509");
}

// A file that cannot be created: its code is logged twice with message boxes, with the file and the
// system's reason, and the step ends
// with "Error"; a failed timing file leaves the pinout complete.
void TestQuartusConstraints::unwritableFiles()
{
    QFETCH(QString, blocked);
    QFETCH(quint32, status);
    QFETCH(QString, text);
    CfgDB project;
    MakeProject(project, 1);
    SetLanes(project, 1, 0);
    WorkFolder work;
    // Opening a folder for writing fails whatever rights the user has, which makes the failure
    // repeatable and gives the system's reason "Is a directory" in the expected text.
    QVERIFY(QDir(work.Scripts()).mkdir(blocked)); // a folder where the file goes
    StepRecorder recorder;
    IPConstraintsAlt step;
    QCOMPARE(RunStep(step, project, work, recorder), status);
    QList<StepRecorder::Line> errors;
    for (const auto &line : recorder.lines) {
        // Type 2 marks an error line. Other progress lines may occur and are not counted.
        if (line.type == 2)
            errors << line;
    }
    QCOMPARE(errors.size(), 2);
    for (const auto &line : errors) {
        QCOMPARE(line.text, text);
        QVERIFY(line.msgBox);
    }
    QCOMPARE(recorder.LastStatus(4).left(5), QStringLiteral("Error"));
    QCOMPARE(recorder.Modes(4).last(), int(IpInsertBase::ProgressStopped));
    // The pinout is written before the timing file, so it must be there up to its clock section
    // when only the timing file fails.
    if (status == IPConstraints::TimingFileFailed)
        QVERIFY(ReadText(work.Scripts() + QStringLiteral("/vdr_top_pinout.tcl")).contains(QLatin1String("# MGT clock")));
}

void TestQuartusConstraints::missingTemplate()
{
    CfgDB project;
    MakeProject(project, 1);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    // Does by hand what RunStep does, except for putting the template in src, whose absence is the
    // point of this test.
    LayOutStepIds(1, false);
    Bind(step, project, work, recorder);
    QCOMPARE(step.Run(), IPConstraints::TimingExceptionsFailed);
    QCOMPARE(recorder.lines.size(), 2);
    QCOMPARE(recorder.lines.at(1).text, QStringLiteral("Failed to assign timing exceptions.\nMessage id : 0x80030507"));
    QCOMPARE(recorder.lines.at(1).type, 2u);
    // The missing template stops the step before a timing file is left behind.
    QVERIFY(!QFile::exists(step.TimingPath()));
}

// Netlist flow: the pinout is sourced through the tool link; a failure is logged with the tool's
// reply.
void TestQuartusConstraints::netlistFlowSourcing()
{
    CfgDB project;
    MakeProject(project, 0);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(), qPrintable(standIn.Error()));
    VivadoIntf link(&project);
    link.SetPingTimings(3600000, 1000);
    QCOMPARE(link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    QVERIFY(standIn.Switch(QStringLiteral("error source")));
    step.SetVivadoIntf(&link);
    const quint32 status = RunStep(step, project, work, recorder);
    link.Disconnect();
    QCOMPARE(status, IPConstraints::PinoutSourceFailed);
    // Shows that the command really went to the tool with the full path of the pinout, so the
    // failure comes from the reply and not from an earlier stage.
    QVERIFY(standIn.Received().contains(QStringLiteral("source -notrace ") + step.PinoutPath()));
    QCOMPARE(recorder.lines.last().text, QStringLiteral("Failed to assign pinout.\nMessage id : 0x80030506\n\n"
                                                        "Quartus returned error:\nERROR: injected failure\n"));
    QVERIFY(recorder.lines.last().msgBox);
}

// The Quartus set-up gives no tool link: the netlist flow writes its files and says that it does
// not source them.
void TestQuartusConstraints::netlistFlowWithoutLink()
{
    CfgDB project;
    MakeProject(project, 0);
    WorkFolder work;
    StepRecorder recorder;
    IPConstraintsAlt step;
    // No SetVivadoIntf call comes before this run. A missing link counts as success here, reported
    // by a line of type 0 rather than as an error.
    QCOMPARE(RunStep(step, project, work, recorder), 0u);
    QCOMPARE(recorder.lines.size(), 2);
    QCOMPARE(recorder.lines.at(1).type, 0u);
    QCOMPARE(recorder.lines.at(1).text, QStringLiteral("No tool link: the pinout file ./vdr_top_pinout.tcl is not sourced."));
    // The step goes on to the timing file after leaving out the sourcing.
    QVERIFY(ReadText(step.TimingPath()).contains(QLatin1String("set nrCaptureUnits 1")));

    // A later failure is logged without a reply.
    CfgDB other;
    MakeProject(other, 0);
    WorkFolder empty;
    StepRecorder failed;
    IPConstraintsAlt noTemplate;
    LayOutStepIds(0, false);
    Bind(noTemplate, other, empty, failed);
    // With no link there is no tool reply to quote, so the message must end after its id, without
    // the "Quartus returned error" part seen in netlistFlowSourcing.
    QCOMPARE(noTemplate.Run(), IPConstraints::TimingExceptionsFailed);
    QCOMPARE(failed.lines.last().text, QStringLiteral("Failed to assign timing exceptions.\nMessage id : 0x80030507"));
}

QTEST_GUILESS_MAIN(TestQuartusConstraints)
#include "tst_QuartusConstraints.moc"
