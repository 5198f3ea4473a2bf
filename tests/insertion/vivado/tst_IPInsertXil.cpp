// The Vivado insertion step: its three scripts against reviewed goldens, and both of its steps run
// in the stand-in of the user's Vivado on a small user design: the probe check, the insertion of
// the core's netlist and the wiring of every probe, clock, transceiver and I2C pin, failures that
// stop before the tie-off grounds anything, and project names that must stay names in Tcl.

#include "XilInsertBench.h"

#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/text/TclQuote.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/insert/IPInsertXil.h"
#include "support/StepRecorder.h"

#include <QProcess>

using namespace XilInsertBench;

namespace {

// The step on a project, reporting to a recorder.
struct Step
{
    // The step is handed the addresses of the project, the model and the recorder. It is declared
    // last so that it is destroyed first, while they still exist.
    CfgDB project;
    WideRangeModel model;
    StepRecorder recorder;
    IPInsertXil step;

    // The project is filled before the step gets it, and the recorder is connected last, so the
    // log begins with what the test itself sets off.
    explicit Step(const Part &part, const QString &workFolder)
    {
        Configure(project, part);
        step.SetTransceiverModel(&model);
        step.SetConfiguration(&project);
        step.SetWorkFolder(workFolder);
        IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    }
    // Queued signals reach the recorder only when posted events are delivered, so that is done
    // before looking. The id is loaded on each call because LayOutStepIds sets the step ids at run
    // time.
    QString Status(const std::atomic<int> &id)
    {
        QCoreApplication::sendPostedEvents();
        return recorder.LastStatus(uint(id.load()));
    }
    // The messages are joined with line breaks, so a test can look for text that runs over several
    // of them.
    QString Log()
    {
        QCoreApplication::sendPostedEvents();
        return recorder.Texts().join(QStringLiteral("\n"));
    }
    CfgDBCaptureUnit *Unit(int u) { return project.CoreInsertion()->CaptureUnits()->CaptureUnit(u); }
};

// The written file equals its reviewed golden (VEL_UPDATE_GOLDENS=1 rewrites the golden for review).
void CompareWithGolden(const QString &path, const QString &golden)
{
    // With the variable set, the golden is overwritten first and then read back, so the comparison
    // passes by itself and the new golden has to be looked at by a person. A mismatch returns from
    // this helper only; the calling test goes on.
    const QByteArray written = TestFiles::Read(path);
    if (qEnvironmentVariableIsSet("VEL_UPDATE_GOLDENS"))
        TestFiles::Write(golden, written);
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(TestFiles::Read(golden)));
}

// tclsh's verdict on whether the file is complete Tcl ("1").
QString InfoComplete(const QString &path)
{
    QProcess tclsh;
    tclsh.start(QStringLiteral("tclsh"), QStringList());
    // The command goes to tclsh on its standard input, with the path quoted as one Tcl word,
    // because the work folder's name may hold characters that Tcl would act on.
    tclsh.write(QStringLiteral("set f [open %1]; fconfigure $f -encoding utf-8; puts [info complete [read $f]]\n")
                    .arg(TclQuote(path))
                    .toUtf8());
    // End of input is what makes tclsh exit; without it the wait below would run into its limit.
    tclsh.closeWriteChannel();
    // A tclsh that cannot be started ends up here as well. The text returned is not "1", so the
    // caller's comparison fails and shows it.
    if (!tclsh.waitForFinished(Waits::ReplyMs))
        return QStringLiteral("tclsh did not end");
    // Error output is appended to the answer, so a Tcl error can never pass for a bare "1".
    return QString::fromUtf8(tclsh.readAllStandardOutput()).trimmed() + QString::fromUtf8(tclsh.readAllStandardError());
}

// A work folder whose path needs quoting in Tcl.
QString AwkwardTemplate()
{
    // Unquoted, the space would split the path into several words, and Tcl would take [$x] for a
    // command to run. QTemporaryDir replaces the XXXXXX.
    return QDir::tempPath() + QStringLiteral("/xil insert [$x] XXXXXX");
}

} // namespace

class TestIPInsertXil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptGoldens_data();
    void scriptGoldens();
    void probeCheck_data();
    void probeCheck();
    void rtlFlowAsksVivadoNothing();
    void sharedCheckFailureInNetlistFlow();
    void i2cPinOfNoPartAsksVivadoNothing_data();
    void i2cPinOfNoPartAsksVivadoNothing();
    void insertion_data();
    void insertion();
    void existingCellFailsTheInsertion();
    void failedConnectionGroundsNothing_data();
    void failedConnectionGroundsNothing();
    void probeNameStaysAName();
    void cancelBeforeInsertion();
};

void TestIPInsertXil::initTestCase()
{
    // A dialog would wait for a click that nobody makes in an unattended run.
    VelMsgBox::SetShowDialogs(false);
    // The part database is loaded before any Step is built, since each one configures its project
    // for a real part.
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    // The step ids have to be laid out before a test asks for a status by id.
    LayOutStepIds(0, true);
}

void TestIPInsertXil::scriptGoldens_data()
{
    QTest::addColumn<QString>("script");
    // An index into the parts array of scriptGoldens. ConnectProbe.tcl has three goldens because
    // its contents depend on the part and on the link.
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("golden");
    QTest::newRow("probe check") << "CheckProbe.tcl" << 0 << "CheckProbe.tcl";
    QTest::newRow("insert cell") << "InsertIp.tcl" << 0 << "InsertIp.tcl";
    QTest::newRow("7-series, I2C") << "ConnectProbe.tcl" << 0 << "ConnectProbe_7series_i2c.tcl";
    QTest::newRow("UltraScale, transceiver downstream") << "ConnectProbe.tcl" << 1 << "ConnectProbe_ultrascale_gt.tcl";
    QTest::newRow("7-series, shared reference clock") << "ConnectProbe.tcl" << 2 << "ConnectProbe_7series_shared.tcl";
}

void TestIPInsertXil::scriptGoldens()
{
    QFETCH(QString, script);
    QFETCH(int, part);
    QFETCH(QString, golden);
    const Part parts[] = {Kintex7I2c, KintexUGt, Kintex7Shared};
    WorkFolder work;
    Step s(parts[part], work.Path());
    // The shared clock is Vivado's answer: the reference-clock pin carries a port of the user's.
    LinkedVivado vivado(&s.project);
    if (part == 2) {
        const QString error =
            vivado.Start(QString(), QString::fromUtf8(TestFiles::Read(VivadoStandIn::Design("refclk_7series.tcl"))));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    s.step.SetVivadoIntf(&vivado.link);

    // The Write calls below append to the script opened here, so their order is the order of its
    // sections.
    QCOMPARE(s.step.OpenScript(script), 0u);
    if (script == QLatin1String("CheckProbe.tcl")) {
        s.step.WriteProbeCheck();
        s.step.WriteClockCheck();
    } else if (script == QLatin1String("InsertIp.tcl")) {
        // The path is only written into the script, not opened. Its space shows whether it is
        // quoted.
        s.step.WriteInsertCell(QStringLiteral("/designs/debug core/vdr_top.edf"));
    } else {
        s.step.WriteConnectProbes();
        s.step.WriteCaptureClocks();
        s.step.WriteTransceivers();
        s.step.WriteI2c();
        // The tie-off comes last because it grounds the core inputs that are still open; any
        // earlier, it would take pins the other sections are about to wire.
        s.step.WriteTieOff();
    }
    // Closed before reading, so that the whole text is on disk.
    s.step.CloseScript();
    CompareWithGolden(work.Script(script), Fixture(golden));
    // A golden with an unbalanced brace would still equal the script, so Tcl itself is asked
    // whether the text is complete.
    QCOMPARE(InfoComplete(work.Script(script)), QStringLiteral("1"));
}

void TestIPInsertXil::probeCheck_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("probe"); // an extra data-only probe of unit 0 ("name/width")
    QTest::addColumn<QString>("run");   // the implementation run, "-" for none
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("logged");

    // Builds lost[0] to lost[19], the names expected in the report when 25 nets are missing.
    QStringList missing;
    for (int i = 0; i < 20; ++i)
        missing << QStringLiteral("lost[%1]").arg(i);
    QTest::newRow("all found") << "" << "" << "-" << 0u << "";
    // The probe is 25 bits wide and none of its nets exist. The report lists 20 of them and puts
    // "..." in place of the other five.
    QTest::newRow("25 missing nets: the first 20 and a cut")
        << "" << "lost[24..0]/25" << "-" << IPInsertXil::CheckFailed
        << "Quartus returned error:\nERROR: Couldn't find following nets:\n" + missing.join("\n") + "\n...\n";
    QTest::newRow("undriven net") << "set_property DRIVER_COUNT 0 state\\[2\\]\n" << "" << "-"
                                  << IPInsertXil::CheckFailed << "ERROR: Following nets have no driver:\nstate[2]\n";
    // The net clk2 still exists but no longer counts as a clock, so it is reported as a missing
    // clock and not as a missing net.
    QTest::newRow("clock that is no clock net")
        << "set_property TYPE SIGNAL clk2\n" << "" << "-" << IPInsertXil::CheckFailed
        << "ERROR: Couldn't find following clocks:\nclk2\n";
    QTest::newRow("probe name with a brace and a bracket")
        << "net \"a\\} \\[canary\\]\"\n" << "a} [canary]/1" << "-" << IPInsertXil::CheckFailed
        << "ERROR: Couldn't find following nets:\na} [canary]\n";
    QTest::newRow("implementation run found") << "" << "" << "impl_1" << 0u << "";
    // The run is enabled and named, but the design has none of that name, which has a code of its
    // own apart from CheckFailed.
    QTest::newRow("implementation run unknown")
        << "" << "" << "impl_9" << IPInsertXil::ImplementationNotFound
        << "The selected implementation was not found.\nMessage id : 0x8003050d";
    QTest::newRow("no implementation run") << "" << "" << "" << IPInsertXil::NoImplementation
                                           << "No implementation selected.\nMessage id : 0x8003050c";
}

void TestIPInsertXil::probeCheck()
{
    QFETCH(QString, design);
    QFETCH(QString, probe);
    QFETCH(QString, run);
    QFETCH(quint32, code);
    QFETCH(QString, logged);
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    if (!probe.isEmpty()) {
        // "lost[24..0]/25" is split at the slash into the name lost[24..0] and the width 25.
        InsertionTestProject::AddSignal(s.Unit(0)->DataGroup(0), probe.section('/', 0, 0),
                                        probe.section('/', 1).toInt(), true, false);
        // The unit's probe count does not follow the added signal by itself; it is brought up to
        // date before the step reads the project.
        s.Unit(0)->UpdateNrOfProbes();
    }
    CfgDBImplementation *impl = s.project.CoreInsertion()->RunInsertion()->Implementation();
    // "-" switches the implementation run off, so the name set on the next line plays no part in
    // those rows.
    impl->SetEnable(run != QLatin1String("-"));
    impl->SetCurrent(run);
    LinkedVivado vivado(&s.project);
    const QString error = vivado.Start(design);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);

    QCOMPARE(s.step.CheckConfiguration(), code);
    // The step's status has to agree with the code it returns: "Done" with 0, "Error" with
    // anything else.
    QVERIFY2(s.Status(CheckConfigurationStepId).startsWith(code == 0 ? "Done" : "Error"),
             qPrintable(s.Status(CheckConfigurationStepId)));
    QVERIFY2(s.Log().contains(logged), qPrintable(s.Log()));
    // The canary is a command hidden in a probe's name. It would run only if the name were
    // evaluated as Tcl and not passed on as text.
    QVERIFY(!vivado.CanaryRan());
    // The script is written in the failing rows too, because these failures come from running it.
    QVERIFY(QFile::exists(work.Script("CheckProbe.tcl")));
    if (probe.startsWith(QLatin1String("lost"))) {
        // Nothing after the 20th missing net is looked at.
        QVERIFY(!s.Log().contains("lost[20]"));
    }
}

void TestIPInsertXil::rtlFlowAsksVivadoNothing()
{
    WorkFolder work;
    QTemporaryDir output;
    Step s(Kintex7I2c, work.Path());
    // From here on the project is in the RTL flow, where the configuration check has no netlist to
    // look into.
    s.project.SetFlow(1);
    s.project.CoreInsertion()->RunInsertion()->SetOutputFolder(output.path());
    LinkedVivado vivado(&s.project);
    const QString error = vivado.Start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);
    const int before = vivado.Commands().size();

    QCOMPARE(s.step.CheckConfiguration(), 0u);
    QVERIFY(s.Status(CheckConfigurationStepId).startsWith("Done"));
    QCOMPARE(vivado.Commands().size(), before);
    QVERIFY(QDir(work.Path() + "/scripts").entryList(QDir::Files).isEmpty());
}

void TestIPInsertXil::sharedCheckFailureInNetlistFlow()
{
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    // Only the second unit loses its clock, so the message has to name cu1 and not the first unit.
    s.Unit(1)->SetSamplingClock(QString());
    LinkedVivado vivado(&s.project);
    const QString error = vivado.Start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);
    const int before = vivado.Commands().size();

    // The code belongs to IPInsert, the check shared by the flows, which runs before the Vivado
    // part of this step.
    QCOMPARE(s.step.CheckConfiguration(), IPInsert::NoSamplingClock);
    QCoreApplication::sendPostedEvents();
    const QStringList texts = s.recorder.Texts();
    // The check's own line, the tool report and the step's error line.
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts.at(0), QStringLiteral("Checking configuration..."));
    QVERIFY(texts.at(1).startsWith("Capture unit \"cu1\" has no sampling clock defined.\n"));
    QVERIFY(texts.at(2).contains("returned error:"));
    QCOMPARE(texts.at(3), QStringLiteral("Each capture unit must have one sampling clock defined.\nMessage id : 0x80030515"));
    // The probe check would have asked Vivado about nets; the shared check fails first, so no
    // command is sent.
    QCOMPARE(vivado.Commands().size(), before);
}

// The pinout places the core's I2C port on the user's pins: a pin the part does not have is
// refused by the shared check, before the user's Vivado is asked anything.
void TestIPInsertXil::i2cPinOfNoPartAsksVivadoNothing_data()
{
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    QTest::addColumn<QString>("reason"); // the line of the refusal
    // The places stand for the line, the ball and an optional reason. One arg call with three
    // texts fills them in a single pass, so a text put in is never searched for places itself.
    const QString notOfPart = QStringLiteral("The I2C %1 pin \"%2\" is not an I/O pin of the part xc7k70tfbg484-2%3.\n");
    QTest::newRow("a ball the package lacks") << "A8" << "AE21" << notOfPart.arg("SDA", "AE21", "");
    // Unlike AE21, the ball A4 exists in this package, but it belongs to a transceiver, so finding
    // a ball in the table is not enough.
    QTest::newRow("a transceiver pin") << "A4" << "A9" << notOfPart.arg("SCL", "A4", "");
    // Here the third place is used: the refusal adds the name of the dedicated pin.
    QTest::newRow("the analog monitor's input") << "A8" << "M11" << notOfPart.arg("SDA", "M11", ": it is the dedicated pin VN_0");
    // The text starts with a valid ball. It is refused as a whole because of its form, so nothing
    // after the ball can reach a constraint.
    QTest::newRow("a constraint after an I/O pin")
        << "A8" << "A9 IOSTANDARD LVCMOS18"
        << "The I2C SDA pin \"A9 IOSTANDARD LVCMOS18\" is not a ball name (capital letters, then digits, as in A4 or "
           "AB12).\n";
    // A9 passes by itself, as the row before last of the two lines' checks; only the comparison of
    // both lines refuses it.
    QTest::newRow("both lines on one I/O pin")
        << "A9" << "A9" << "The I2C SCL and SDA pins are both \"A9\": one pin cannot carry both lines.\n";
}

// The part's pin table is the vendor's: an I2C pin that is no I/O pin of it, a text that is no
// ball name, or one pin for both lines is refused by the configuration step before Vivado is asked
// anything and before a script is written.
void TestIPInsertXil::i2cPinOfNoPartAsksVivadoNothing()
{
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    QFETCH(QString, reason);
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    s.project.CoreInsertion()->LinkSettings()->Downstream()->SetSclPin(scl);
    s.project.CoreInsertion()->LinkSettings()->Downstream()->SetSdaPin(sda);
    LinkedVivado vivado(&s.project);
    const QString error = vivado.Start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);
    const int before = vivado.Commands().size();

    QCOMPARE(s.step.CheckConfiguration(), IPInsert::DownstreamError);
    QVERIFY(s.Status(CheckConfigurationStepId).startsWith("Error"));
    // The refusal must be followed directly by the advice, so the text looked for also shows that
    // no further complaint stands between them.
    QVERIFY2(s.Log().contains(reason + "Please select the I2C pins on the link configuration page.\n"),
             qPrintable(s.Log()));
    QCOMPARE(vivado.Commands().size(), before);
    // Unlike a failed probe check, which leaves its script behind, this refusal comes before the
    // script is opened.
    QVERIFY(!QFile::exists(work.Script("CheckProbe.tcl")));
}

void TestIPInsertXil::insertion_data()
{
    QTest::addColumn<int>("part");
    QTest::newRow("7-series, I2C") << 0;
    QTest::newRow("UltraScale, transceiver downstream") << 1;
    QTest::newRow("7-series, shared reference clock") << 2;
}

void TestIPInsertXil::insertion()
{
    QFETCH(int, part);
    const Part parts[] = {Kintex7I2c, KintexUGt, Kintex7Shared};
    const bool shared = part == 2;
    // The folder's name holds a space, brackets and a dollar sign, so each path the step hands to
    // Vivado has to be quoted for the insertion to succeed.
    QTemporaryDir folder(AwkwardTemplate());
    // A plain QTemporaryDir is used here and not a WorkFolder, so the scripts folder has to be
    // made by hand.
    QVERIFY(QDir(folder.path()).mkpath("scripts"));
    Step s(parts[part], folder.path());
    // The generated core, where an insertion without a cached netlist takes it from.
    QVERIFY(TestFiles::Write(folder.path() + "/vdr_top.edf", CoreEdif(s.project)));
    LinkedVivado vivado(&s.project);
    // The shared clock: the user's design has a port on the reference-clock pin.
    const QString error =
        vivado.Start(QString(), shared ? QString::fromUtf8(TestFiles::Read(VivadoStandIn::Design("refclk_7series.tcl")))
                                       : QString());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);

    // No cached netlist is named, so the step takes vdr_top.edf from the work folder.
    QCOMPARE(s.step.Insert(QString()), 0u);
    QVERIFY2(s.Status(InsertCoreStepId).startsWith("Done"), qPrintable(s.Log()));
    QVERIFY2(s.Status(ConnectProbesStepId).startsWith("Done"), qPrintable(s.Log()));
    // The cell is filled from the netlist exactly once; a second update would show up as another
    // line here.
    QCOMPARE(vivado.Edits().filter(QRegularExpression("^edit: update_design vdr_top vdr_top.edf ports \\d+$")).size(), 1);

    // Every probe pin is on its net, every capture clock on its clock.
    const QList<ProbeConnection> map = s.step.ProbeNetMap();
    // Fixes the size of the map first, since the loop below would pass on an empty one.
    QCOMPARE(map.size(), 13);
    for (const ProbeConnection &entry : map) {
        // An entry without a data pin is checked by its trigger pin. One that has both is checked
        // by its data pin only.
        const QString pin = entry.DataPin().isEmpty() ? entry.TriggerPin() : entry.DataPin();
        // Pin names carry an index in brackets, which Tcl would run as a command if they were not
        // quoted.
        QCOMPARE(vivado.Ask("get_nets -of_objects " + TclQuote(pin)), entry.NetName());
    }
    QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/cu0_Clk"), QStringLiteral("clk"));
    QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/cu1_Clk"), QStringLiteral("clk2"));
    // The attributes that lock nets were cleared before connecting.
    QCOMPARE(vivado.Ask("get_property MARK_DEBUG {count[0]}"), QStringLiteral("0"));
    QCOMPARE(vivado.Ask("get_property DONT_TOUCH {state[1]}"), QStringLiteral("0"));

    // The transceiver pins reach new top-level ports, through buffers on a 7-series part; a shared
    // reference clock comes from the user's buffer instead of ports of the core's own.
    QStringList ports;
    // Each lane brings four ports: receive and transmit, each with a negative and a positive side.
    for (int lane = 0; lane < parts[part].lanes; ++lane) {
        for (const char *base : {"RX", "TX"})
            ports << QStringLiteral("vdr_top_gt_%1_%2_n").arg(QLatin1String(base)).arg(lane)
                  << QStringLiteral("vdr_top_gt_%1_%2_p").arg(QLatin1String(base)).arg(lane);
    }
    if (!shared)
        ports << "vdr_top_gt_RefClk_n" << "vdr_top_gt_RefClk_p";
    // Sorted like lsort's answer, by character code: RX_0_n comes before RefClk_n because a
    // capital X precedes a small e.
    ports.sort();
    QCOMPARE(vivado.Ask("lsort [get_ports vdr_top_gt_*]"), ports.join(' '));
    QCOMPARE(vivado.Ask("get_nets -of_objects {vdr_top/gt_TX_p[0]}"), QStringLiteral("vdr_top_gt_TX_0_p_net"));
    QCOMPARE(vivado.Ask("get_nets -of_objects {vdr_top/gt_RX_n[0]}"), QStringLiteral("vdr_top_gt_RX_0_n_net"));
    // On the UltraScale part the port sits on the same net as the core's pin. On 7-series an
    // output buffer lies between them, so the port has a net of its own.
    QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top_gt_TX_0_p"),
             part == 1 ? QStringLiteral("vdr_top_gt_TX_0_p_net") : QStringLiteral("vdr_top_gt_TX_0_obuf_p_net"));
    // With the transceiver downstream there is no I2C link, so neither an SCL nor an SDA port may
    // appear; the pattern covers both.
    if (part == 1) {
        QVERIFY(vivado.Ask("get_ports vdr_top_S*").isEmpty());
    } else {
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/SCL"), QStringLiteral("vdr_top_SCL_net"));
        // SCL passes an input buffer, so its port and its pin are on different nets. The SDA port
        // is on vdr_top_SDA_net.
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top_SCL"), QStringLiteral("vdr_top_SCL_ibuf_net"));
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top_SDA"), QStringLiteral("vdr_top_SDA_net"));
    }
    const QString groundNet = QStringLiteral("vdr_top_GND_net");
    // The two clock sources exclude each other: with the user's buffer the core's own clock pin is
    // grounded, and with clock ports of its own the pin for the user's buffer is.
    if (shared) {
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/gt_RefClk_buf_o"), QStringLiteral("u_clk/gt_refclk"));
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/gt_RefClk_buf_odiv2"), QStringLiteral("u_clk/gt_refclk"));
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/gt_RefClk_p"), groundNet);
    } else {
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/gt_RefClk_n"), QStringLiteral("vdr_top_gt_RefClk_n_net"));
        QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/gt_RefClk_buf_o"), groundNet);
    }

    // The tie-off: every other core input on ground, the outputs it leaves alone unconnected.
    QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top_GND/G"), groundNet);
    // These are outputs of the core; grounding them would set a second driver against the core's
    // own.
    for (const char *output : {"vdr_top/cu0_EventOut", "vdr_top/cu1_EventOut", "vdr_top/gt_RefClkBufOut",
                               "vdr_top/gt_RefClkODiv2Out"})
        QVERIFY2(vivado.Ask(QStringLiteral("get_nets -of_objects %1").arg(QLatin1String(output))).isEmpty(), output);
    // Exactly these four pins may stay open. One more would be an input the tie-off missed.
    QCOMPARE(vivado.Ask("get_pins -of_objects [get_cells vdr_top] -filter {IS_CONNECTED==false}").split(' ').size(), 4);
}

void TestIPInsertXil::existingCellFailsTheInsertion()
{
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    QVERIFY(TestFiles::Write(work.Path() + "/vdr_top.edf", CoreEdif(s.project)));
    LinkedVivado vivado(&s.project);
    // The user's design already has a cell with the core's name, so creating it fails before
    // anything is edited.
    const QString error = vivado.Start("cell vdr_top REF_NAME vdr_top\n");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);

    QCOMPARE(s.step.Insert(QString()), IPInsertXil::InsertFailed);
    QVERIFY(s.Status(InsertCoreStepId).startsWith("Error"));
    // No status at all was recorded for the second step: a failed insertion ends Insert before the
    // connecting begins.
    QVERIFY(s.recorder.Statuses(uint(ConnectProbesStepId.load())).isEmpty());
    QVERIFY2(s.Log().contains("Failed to insert VELDRIX IP in user design.\nMessage id : 0x80030502\n\n"
                              "Quartus returned error:\nERROR: cell vdr_top already exists\n"),
             qPrintable(s.Log()));
    QVERIFY(vivado.Edits().isEmpty());
}

void TestIPInsertXil::failedConnectionGroundsNothing_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("switchLine");
    QTest::addColumn<QString>("reply");
    QTest::newRow("probe's connect_net fails")
        << "" << "connectfail vdr_top/cu0_dg0_Data[2]"
        << "ERROR: connecting probe failed: net state[2] to vdr_top/cu0_dg0_Data[2]: [Coretcl 2-1] connect_net: "
           "'vdr_top/cu0_dg0_Data[2]' cannot be connected to 'state[2]'";
    QTest::newRow("capture clock's connect_net fails")
        << "" << "connectfail vdr_top/cu1_Clk" << "ERROR: connecting probe failed: capture clock clk2 to vdr_top/cu1_Clk";
    // The locked attribute cannot be cleared, so the script has to stop instead of connecting to a
    // net that is still marked.
    QTest::newRow("MARK_DEBUG stays") << "set_property LOCKED MARK_DEBUG count\\[0\\]\n" << ""
                                      << "ERROR: connecting probe failed: unable to remove MARK_DEBUG : {count[0]}";
    QTest::newRow("DONT_TOUCH stays") << "set_property LOCKED DONT_TOUCH state\\[1\\]\n" << ""
                                      << "ERROR: connecting probe failed: unable to remove DONT_TOUCH : {state[1]}";
}

void TestIPInsertXil::failedConnectionGroundsNothing()
{
    QFETCH(QString, design);
    QFETCH(QString, switchLine);
    QFETCH(QString, reply);
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    QVERIFY(TestFiles::Write(work.Path() + "/vdr_top.edf", CoreEdif(s.project)));
    LinkedVivado vivado(&s.project);
    const QString error = vivado.Start(design);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);
    if (!switchLine.isEmpty())
        QVERIFY(vivado.standIn.Switch(switchLine));

    QCOMPARE(s.step.Insert(QString()), IPInsertXil::ConnectFailed);
    // The two steps report separately: the netlist is already in the design when the connecting
    // fails, and its status stays "Done".
    QVERIFY(s.Status(InsertCoreStepId).startsWith("Done"));
    QVERIFY(s.Status(ConnectProbesStepId).startsWith("Error"));
    QVERIFY2(s.Log().contains("Failed to connect VELDRIX IP nets.\nMessage id : 0x80030503\n\n"
                              "Quartus returned error:\n" + reply),
             qPrintable(s.Log()));
    // The script ended there: nothing was grounded, nothing after it was built.
    for (const QString &edit : vivado.Edits()) {
        // Grounding after a failed connection would tie the unwired probe pins low and make the
        // core look complete.
        QVERIFY2(!edit.contains("GND"), qPrintable(edit));
        QVERIFY2(!edit.startsWith("edit: create_port"), qPrintable(edit));
    }
}

void TestIPInsertXil::probeNameStaysAName()
{
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    // Added behind the group's existing signal and used for data and trigger alike, so it lands on
    // bit 1, the pin asked about below.
    InsertionTestProject::AddSignal(s.Unit(1)->DataGroup(0), QStringLiteral("a} [canary]"), 1, true, true);
    s.Unit(1)->SetSamplingClock(QStringLiteral("clk2 [canary]"));
    s.Unit(1)->UpdateNrOfProbes();
    QVERIFY(TestFiles::Write(work.Path() + "/vdr_top.edf", CoreEdif(s.project)));
    LinkedVivado vivado(&s.project);
    // The user's design gets both nets, with their names escaped for this script; the second has
    // to be a clock net to be accepted as a sampling clock.
    const QString error = vivado.Start("net \"a\\} \\[canary\\]\"\nnet \"clk2 \\[canary\\]\" TYPE GLOBAL_CLOCK\n");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);

    QCOMPARE(s.step.Insert(QString()), 0u);
    // The answer is the full name with its brace and brackets, so the connection was made to this
    // very net.
    QCOMPARE(vivado.Ask("get_nets -of_objects {vdr_top/cu1_dg0_Trig[1]}"), QStringLiteral("a} [canary]"));
    QCOMPARE(vivado.Ask("get_nets -of_objects vdr_top/cu1_Clk"), QStringLiteral("clk2 [canary]"));
    QVERIFY(!vivado.CanaryRan());
}

void TestIPInsertXil::cancelBeforeInsertion()
{
    WorkFolder work;
    Step s(Kintex7I2c, work.Path());
    LinkedVivado vivado(&s.project);
    const QString error = vivado.Start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    s.step.SetVivadoIntf(&vivado.link);
    const int before = vivado.Commands().size();
    // Set before Insert, so the step meets the request at its first check and not halfway through
    // an edit.
    s.step.SetCancelled(true);

    // A cancelled run is not a failure: the code is 0, and only the status tells it from a
    // finished one.
    QCOMPARE(s.step.Insert(QString()), 0u);
    QVERIFY(s.Status(InsertCoreStepId).startsWith("Cancelled"));
    // The connecting step was given its progress range and nothing after that, so it was announced
    // but not started.
    QCOMPARE(s.recorder.Modes(uint(ConnectProbesStepId.load())), QList<int>{IpInsertBase::ProgressRange});
    QCOMPARE(vivado.Commands().size(), before);
    // The cancel is seen before the script is written, so no file is left behind either.
    QVERIFY(!QFile::exists(work.Script("InsertIp.tcl")));
}

// The test class is declared in this .cpp file, so the code moc generates for it has to be
// included below.
QTEST_MAIN(TestIPInsertXil)
#include "tst_IPInsertXil.moc"
