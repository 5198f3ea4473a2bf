// A netlist-flow insertion run of the Vivado edition driven step by step in the order the
// insertion run takes them: configuration check in the user's Vivado, the core generated in the
// private Vivado and stored in the IP cache, the core inserted into the user's design and every
// probe wired, its pinout and timing constraints sourced there, the design rules check and the
// implementation run. A second run of the same configuration takes the core from the cache: no
// private Vivado starts and the black box is filled from the cached netlist.

#include "PrivateVivado.h"
#include "XilInsertBench.h"

#include "coregen/constraints/IPConstraintsXil.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/cache/IPCache.h"
#include "insertion/implementation/RunImplementation.h"
#include "insertion/vivado/generation/IPGenXil.h"
#include "insertion/vivado/insert/IPDrcCheck.h"
#include "insertion/vivado/insert/IPInsertXil.h"
#include "insertion/vivado/transceivers/IPGenTransceiversXil.h"
#include "support/StepRecorder.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace XilInsertBench;

namespace {

// A probe of the project's dictionary sampled by the unit (the cache matches entries through the
// dictionary), as data and, when asked, as trigger.
void AddProbe(CfgDB &project, CfgDBCaptureUnit *unit, const QString &name, int id, int width, bool trigger)
{
    CfgDBProbe probe(name, id, width);
    project.ProbesDictionary()->AddProbe(probe);
    auto *signal = new CfgDBCaptureUnitSignal;
    signal->SetProbe(project.ProbesDictionary()->ProbeIfStored(probe.Id()));
    signal->SetData(true);
    signal->SetTrigger(trigger);
    unit->DataGroup(0)->AppendSignal(signal);
}

} // namespace

class TestXilinxRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void roadThroughBothVivados();

private:
    QTemporaryDir m_dir;
};

void TestXilinxRoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
    VelMsgBox::SetShowDialogs(false);
    QVERIFY(PrivateVivado::LoadDevices());
    AppPersistentSettings().setValue(QStringLiteral("Quartus/Path"), PrivateVivado::ToolFolder());
}

void TestXilinxRoad::cleanup()
{
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

void TestXilinxRoad::roadThroughBothVivados()
{
    QuartusStandIns::Environment env;
    const QString standInLog = m_dir.filePath(QStringLiteral("standin.log"));
    env.Set("VELDRIX_STANDIN_LOG", standInLog.toUtf8());
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024});
    // The user's counter as trigger and data, its state machine as data only.
    CfgDBCaptureUnits *units = project.CoreInsertion()->CaptureUnits();
    units->RemoveAllCaptureUnits();
    units->AddCaptureUnit(true);
    CfgDBCaptureUnit *unit = units->CaptureUnit(0);
    unit->SetName(QStringLiteral("cu1"));
    unit->SetFifoDepth(1024);
    unit->SetSamplingClock(QStringLiteral("clk"));
    AddProbe(project, unit, QStringLiteral("count[7..0]"), 100, 8, true);
    AddProbe(project, unit, QStringLiteral("state[3..0]"), 101, 4, false);
    unit->UpdateNrOfProbes();
    // The probe's I2C bus on two package pins of the board, for the pinout.
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSclPin(QStringLiteral("AA2"));
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSdaPin(QStringLiteral("AA3"));
    CfgDBRunInsertion *run = project.CoreInsertion()->RunInsertion();
    run->SetUseCache(true);
    run->SetAllowDrcCheck(true);
    run->Implementation()->SetEnable(true);
    run->Implementation()->SetCurrent(QStringLiteral("impl_1"));
    LinkTransceivers::Instance().SetLinkCfg(project.CoreInsertion()->LinkSettings());
    LayOutStepIds(0, true);

    QString firstEntry;
    for (int pass = 0; pass < 2; ++pass) {
        const bool expectHit = pass == 1;
        WorkFolder work;
        StepRecorder recorder;
        WideRangeModel model;
        LinkedVivado vivado(&project);
        const QString error = vivado.Start(QString::fromUtf8(TestFiles::Read(
            QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/vivado/constraint_files_on_stubs.tcl"))));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        IPInsertXil insert;
        insert.SetTransceiverModel(&model);
        insert.SetVivadoIntf(&vivado.link);
        IPConstraintsXil constraints;
        constraints.SetVivadoIntf(&vivado.link);
        auto gen = std::make_unique<IPGenXil>(m_dir.filePath(QStringLiteral("DbgCfg.ini")));
        ShellIntf::Timings timings;
        timings.handshakeMs = Waits::ReplyMs;
        gen->Shell()->SetTimings(timings);
        gen->Transceivers()->SetPause([] {});
        IPDrcCheck drc;
        drc.SetVivadoIntf(&vivado.link);
        QList<int> drcWaits;
        drc.SetRetryWait([&drcWaits](int ms) { drcWaits << ms; });
        RunImplementation impl;
        impl.SetImplementation(run->Implementation());
        impl.SetVivadoIntf(&vivado.link);
        impl.SetPollInterval(20);
        for (IpInsertBase *step : std::initializer_list<IpInsertBase *>{&insert, gen.get(), &constraints, &drc, &impl})
            IpInsertBase::ConnectToProgress(step, &recorder, &recorder);
        insert.SetConfiguration(&project);
        insert.SetWorkFolder(work.Path());
        gen->SetConfiguration(&project);
        gen->SetWorkFolder(work.Path());
        constraints.SetConfiguration(&project);
        constraints.SetOutputFolder(work.Path());
        drc.SetWorkFolder(work.Path());

        const int shellsBefore = PrivateVivado::ShellPids(standInLog).size();
        QCOMPARE(insert.CheckConfiguration(), 0u);
        QString edition, version;
        QCOMPARE(gen->DetectToolVersion(edition, version), 0u);
        constraints.SetToolVersion(version);
        const QString cached = gen->Cache()->CachedCoreNetlist();
        QCOMPARE(!cached.isEmpty(), expectHit);
        const auto log = [&recorder] {
            QCoreApplication::sendPostedEvents();
            const QStringList texts = recorder.Texts();
            return texts.mid(qMax(0, texts.size() - 14)).join(QLatin1Char('\n'));
        };
        QVERIFY2(gen->Generate(!cached.isEmpty()) == 0, qPrintable(log()));
        QVERIFY2(insert.Insert(cached) == 0, qPrintable(log()));
        QVERIFY2(constraints.Run() == 0, qPrintable(log()));
        QVERIFY2(drc.Run() == 0, qPrintable(log()));
        QVERIFY2(impl.Run() == 0, qPrintable(log()));
        QCoreApplication::sendPostedEvents();

        // The steps' lines, in the run's order; nothing logged as an error.
        QStringList steps;
        for (const StepRecorder::Line &l : recorder.lines) {
            QVERIFY2(l.type != 2, qPrintable(l.text));
            if (l.text.endsWith(QLatin1String("...")))
                steps << l.text;
        }
        const QStringList generation =
            expectHit ? QStringList{}
                      : QStringList{"Starting Vivado shell...", "Creating debug core project...", "Configuring debug core...",
                                    "Generating memories...", "Generating transceivers...", "Synthesising debug core...",
                                    "Exporting IP to cache..."};
        const QStringList expected = QStringList{"Checking configuration..."} + generation
                                     + QStringList{"Inserting debug core...", "Connecting probes...",
                                                   "Generating constraints...", "Running design rules check...",
                                                   "Running..."};
        QVERIFY2(steps == expected, qPrintable(steps.join(QLatin1Char('|'))));
        // The implementation's run statuses end the log.
        QCOMPARE(recorder.Texts().last(), QStringLiteral("route_design Complete!"));
        for (const std::atomic<int> *id : {&CheckConfigurationStepId, &InsertCoreStepId, &ConnectProbesStepId,
                                           &DrcCheckStepId, &ImplementationStepId})
            QVERIFY2(recorder.LastStatus(uint(id->load())).startsWith(QLatin1String("Done")),
                     qPrintable(recorder.LastStatus(uint(id->load()))));
        QVERIFY(drcWaits.isEmpty());

        if (expectHit) {
            // A 7-series hit starts no private Vivado; the black box is filled from the entry.
            QCOMPARE(cached, firstEntry + QStringLiteral("/vdr_top.edf"));
            QCOMPARE(PrivateVivado::ShellPids(standInLog).size(), shellsBefore);
            QCOMPARE(vivado.Edits().filter(QStringLiteral("edit: update_design vdr_top vdr_top.edf ports")).size(), 1);
        } else {
            QVERIFY(gen->ExportedToCache());
            firstEntry = gen->Cache()->EntryFolder();
            QCOMPARE(PrivateVivado::ShellPids(standInLog).size(), shellsBefore + 1);
            QVERIFY(!QuartusStandIns::ProcessExists(PrivateVivado::ShellPids(standInLog).last()));
            // The core's netlist carries its interface: the user's Vivado read its ports.
            QVERIFY(TestFiles::Read(firstEntry + QStringLiteral("/vdr_top.edf")).contains("(interface"));
        }
        const QStringList updates =
            vivado.Edits().filter(QRegularExpression(QStringLiteral("^edit: update_design vdr_top vdr_top.edf ports \\d+$")));
        QCOMPARE(updates.size(), 1);

        // Every probe pin is on its net, the capture clock on its clock.
        const QList<ProbeConnection> map = insert.ProbeNetMap();
        QCOMPARE(map.size(), 12);
        for (const ProbeConnection &entry : map) {
            const QString pin = entry.DataPin().isEmpty() ? entry.TriggerPin() : entry.DataPin();
            QCOMPARE(vivado.Ask(QStringLiteral("get_nets -of_objects ") + TclQuote(pin)), entry.NetName());
        }
        QCOMPARE(vivado.Ask(QStringLiteral("get_nets -of_objects vdr_top/cu0_Clk")), QStringLiteral("clk"));
        // The pinout and timing files name the core's ports and cells: the user's Vivado sources them
        // after the scripts that insert and connect the core.
        const QStringList commands = vivado.Commands();
        QStringList sourced;
        for (const QString &command : commands) {
            if (command.startsWith(QLatin1String("source -notrace ")))
                sourced << QFileInfo(command.section(QLatin1Char(' '), 2)).fileName();
        }
        const QStringList order{"InsertIp.tcl", "ConnectProbe.tcl", "vdr_top_pinout.tcl", "vdr_top_timing.sdc"};
        int last = -1;
        for (const QString &script : order) {
            const int at = sourced.indexOf(script);
            QVERIFY2(at > last, qPrintable(sourced.join(QLatin1Char('|'))));
            last = at;
        }
        const QStringList transcript = vivado.standIn.Transcript();
        for (const char *file : {"sourced: vdr_top_pinout.tcl 0", "sourced: vdr_top_timing.sdc 0"})
            QVERIFY2(transcript.contains(QLatin1String(file)), file);
        // The design rules check and the implementation ran in the user's Vivado after the insertion.
        const int drcAt = commands.indexOf(QRegularExpression(QStringLiteral("report_drc .*")));
        const int launchAt = commands.indexOf(QRegularExpression(QStringLiteral("launch_runs impl_1 .*")));
        QVERIFY2(drcAt >= 0 && launchAt > drcAt, qPrintable(commands.filter(QRegularExpression(QStringLiteral("drc|launch"))).join(QLatin1Char('|'))));
        QVERIFY(!vivado.CanaryRan());
    }
}

QTEST_MAIN(TestXilinxRoad)
#include "tst_XilinxRoad.moc"
