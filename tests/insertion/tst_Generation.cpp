// The Quartus generation sequence through the stand-in tools: the whole road from the project
// script to the core stored in the IP cache, the shortened road of a cache hit, a cached core of
// other templates, other trigger probes or other switches generated again, the VIO switch,
// failures and cancellation.

#include "InsertionTestProject.h"
#include "MovedUpstreamLanes.h"
#include "coregen/IPGenVhdl.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/cache/IPCache.h"
#include "insertion/RepackedTemplates.h"
#include "insertion/generation/IPGenAlt.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBProbesDictionary.h"
#include "support/QuartusStandIns.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

class TestGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void generationStoresTheCore();
    void cacheHitSkipsMemoriesAndSynthesis();
    void coreOfOtherTemplatesIsGeneratedAgain_data();
    void coreOfOtherTemplatesIsGeneratedAgain();
    void coreOfOtherTriggerProbesOrSwitchesIsGeneratedAgain_data();
    void coreOfOtherTriggerProbesOrSwitchesIsGeneratedAgain();
    void movedUpstreamLanes_data();
    void movedUpstreamLanes();
    void vioSwitch_data();
    void vioSwitch();
    void failuresEndTheGeneration_data();
    void failuresEndTheGeneration();
    void cancelDuringMemoriesFinishesTheScript();

private:
    void MakeProject();
    // A generation of the project in a fresh work folder; its reports land in m_recorder.
    std::unique_ptr<IPGenAlt> MakeGeneration(const QString &dbgCfg = QString());
    QStringList InfoLines() const;
    // A fresh work folder and recorder for the next generation.
    void NextRun(const QString &name);
    // Generates the project's core on the whole road into the cache: the stored core file, empty
    // when that failed.
    QString StoreCore();

    QTemporaryDir m_dir;
    Environment *m_env = nullptr;
    StepRecorder *m_recorder = nullptr;
    std::unique_ptr<CfgDB> m_project;
    QString m_work;
    QString m_log;
};

void TestGeneration::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    SetToolFolder(Bin64());
    LayOutStepIds(1, false);
}

void TestGeneration::init()
{
    static int run = 0;
    m_work = m_dir.filePath(QStringLiteral("work%1").arg(++run));
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    QVERIFY(QDir().mkpath(m_work + "/src"));
    m_log = m_dir.filePath(QStringLiteral("standin%1.log").arg(run));
    m_env = new Environment;
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
    QString version;
    QCOMPARE(QuartusVersion(version, true), 0u);
    m_recorder = new StepRecorder;
    MakeProject();
}

void TestGeneration::cleanup()
{
    m_project.reset();
    delete m_recorder;
    delete m_env;
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

void TestGeneration::MakeProject()
{
    m_project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeCyclone10(*m_project, m_dir.filePath("out"));
}

std::unique_ptr<IPGenAlt> TestGeneration::MakeGeneration(const QString &dbgCfg)
{
    auto gen = std::make_unique<IPGenAlt>(dbgCfg.isEmpty() ? m_dir.filePath("none.ini") : dbgCfg);
    IpInsertBase::ConnectToProgress(gen.get(), m_recorder, m_recorder);
    gen->SetConfiguration(m_project.get());
    gen->SetWorkFolder(m_work);
    QString edition, version;
    if (gen->DetectToolVersion(edition, version) != 0)
        return nullptr;
    return gen;
}

QStringList TestGeneration::InfoLines() const
{
    QStringList lines;
    for (const StepRecorder::Line &l : m_recorder->lines) {
        if (l.text.endsWith("...") || l.text.startsWith("Detected"))
            lines << l.text;
    }
    return lines;
}

void TestGeneration::NextRun(const QString &name)
{
    m_work = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    QVERIFY(QDir().mkpath(m_work + "/src"));
    delete m_recorder;
    m_recorder = new StepRecorder;
}

QString TestGeneration::StoreCore()
{
    auto gen = MakeGeneration();
    if (!gen || gen->Generate(false) != 0 || !gen->ExportedToCache())
        return QString();
    return gen->Cache()->EntryFolder() + "/vdr_top.qdb";
}

namespace {

// A Cyclone 10 project of one capture unit whose one group holds the probes "name:width", each
// captured and triggered on, with a Uuid of its own.
std::unique_ptr<CfgDB> OneUnitProject(const QString &out, const QStringList &probes)
{
    auto project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeCyclone10(*project, out);
    CfgDBCaptureUnits *units = project->CoreInsertion()->CaptureUnits();
    while (units->NrOfCaptureUnits() > 1)
        units->RemoveLastCaptureUnit();
    CfgDBDataGroup *group = units->CaptureUnit(0)->DataGroup(0);
    while (group->NrOfSignals() > 0)
        group->RemoveSignalAt(0);
    for (const QString &text : probes) {
        CfgDBProbe probe(text.section(':', 0, 0), 0, text.section(':', 1).toInt());
        project->ProbesDictionary()->AddProbe(probe);
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(project->ProbesDictionary()->ProbeIfStored(probe.Id()));
        group->AppendSignal(signal);
    }
    units->CaptureUnit(0)->UpdateNrOfProbes();
    return project;
}

} // namespace

void TestGeneration::generationStoresTheCore()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    const quint32 rc = gen->Generate(false);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rc, 0u);
    QCOMPARE(InfoLines(), (QStringList{"Detected Quartus version 20.1.0_Pro.", "Creating debug core project...",
                                       "Generating memories...", "Generating transceivers...",
                                       "Configuring debug core...", "Synthesising debug core...",
                                       "Exporting IP to cache..."}));
    QVERIFY(gen->ExportedToCache());

    // The project script: project, device, the core's files, then the mapping.
    QByteArray script = TestFiles::Read(m_work + "/scripts/ip_project.tcl");
    script.replace(m_work.toUtf8(), "<WORK>");
    const QByteArray golden = TestFiles::Read(VEL_TEST_FIXTURES "/insertion/ip_project_c10.tcl");
    QCOMPARE(script, golden);

    // It runs in tclsh with the Quartus commands stubbed.
    const QString stubs = m_dir.filePath("stubs.tcl");
    QVERIFY(TestFiles::Write(stubs, "proc project_new {args} {}\nproc set_global_assignment {args} {}\n"
                                    "proc load_package {args} {}\nproc execute_module {args} {puts mapped}\n"
                                    "source [lindex $argv 0]\n"));
    QProcess tclsh;
    tclsh.start("tclsh", {stubs, m_work + "/scripts/ip_project.tcl"});
    QVERIFY(tclsh.waitForFinished());
    QCOMPARE(tclsh.exitCode(), 0);
    QCOMPARE(tclsh.readAllStandardOutput(), QByteArray("mapped\n"));

    for (const char *memory : {"vdr_mem_cu_1024", "vdr_mem_cu_2048", "vdr_pointer_fifo_64", "vdr_pointer_fifo_128"})
        QVERIFY2(QFile::exists(m_work + "/src/c10/" + memory + ".tcl"), memory);
    QVERIFY(!gen->Cache()->CachedCoreNetlist().isEmpty());
    QCOMPARE(Starts(ReadLog(m_log), "quartus_cdb").size(), 1);
}

void TestGeneration::cacheHitSkipsMemoriesAndSynthesis()
{
    {
        auto first = MakeGeneration();
        QVERIFY(first);
        QCOMPARE(first->Generate(false), 0u);
    }
    QFile::remove(m_log);
    m_work = m_dir.filePath("hit");
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    delete m_recorder;
    m_recorder = new StepRecorder;

    auto gen = MakeGeneration();
    QVERIFY(gen);
    QVERIFY(!gen->Cache()->CachedCoreNetlist().isEmpty());
    QCOMPARE(gen->Generate(true), 0u);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!QFile::exists(m_work + "/scripts/ip_project.tcl"));
    QCOMPARE(m_recorder->LastStatus(uint(MemoriesStepId.load())), QString("Skipped : used cache"));
    QCOMPARE(m_recorder->LastStatus(uint(SynthesisStepId.load())), QString("Skipped : used cache"));
    QCOMPARE(InfoLines(), (QStringList{"Detected Quartus version 20.1.0_Pro.", "Generating transceivers...",
                                       "Configuring debug core..."}));
    QVERIFY(!gen->ExportedToCache());
    QVERIFY(Starts(ReadLog(m_log), "quartus_cdb").isEmpty());
    for (const Call &c : Starts(ReadLog(m_log), "quartus_sh"))
        QVERIFY(!c.args.contains("-t"));
}

void TestGeneration::coreOfOtherTemplatesIsGeneratedAgain_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("the same templates packed again") << false;
    QTest::newRow("one template changed") << true;
}

// A later run whose template archive (here a local one that DbgCfg.ini names) holds other core
// sources does not take the core the embedded templates made: it says so, generates the core
// again into a new entry, and a run of its own templates takes that one.
void TestGeneration::coreOfOtherTemplatesIsGeneratedAgain()
{
    QFETCH(bool, changed);
    const QString stored = StoreCore();
    QVERIFY(!stored.isEmpty());

    // The embedded archive's entries, packed anew, one of them changed when asked.
    const QString local = m_dir.filePath(QStringLiteral("local-%1.zip").arg(changed));
    QVERIFY(RepackedTemplates::Write(QString::fromLatin1(IPGenVhdl::QuartusArchive), local,
                                     changed ? QStringLiteral("vdr_top_x.vhd") : QString()));
    const QByteArray ini = RepackedTemplates::IniLine(local);

    NextRun(QStringLiteral("local-work-%1").arg(changed));
    const QString iniPath = m_dir.filePath(QStringLiteral("local-%1.ini").arg(changed));
    QVERIFY(TestFiles::Write(iniPath, ini));
    auto gen = MakeGeneration(iniPath);
    QVERIFY(gen);
    const QString cached = gen->Cache()->CachedCoreNetlist();
    QCoreApplication::sendPostedEvents();
    const QString line = QStringLiteral("The cached VELDRIX IP {%1} was made from other core sources than this "
                                        "program's; it is not reused.")
                             .arg(stored.section('/', -2, -2));
    if (!changed) {
        QCOMPARE(cached, stored);
        QVERIFY(!m_recorder->Texts().contains(line));
        return;
    }
    QCOMPARE(cached, QString());
    QCOMPARE(m_recorder->Texts().filter(QStringLiteral("other core sources")), QStringList({line}));

    // Generated again, as the run does after a miss: a new Uuid, the whole road, a new entry.
    m_project->CoreInsertion()->SetUuid(QUuid::createUuid());
    QCOMPARE(gen->Generate(false), 0u);
    QVERIFY(gen->ExportedToCache());
    const QString fresh = gen->Cache()->EntryFolder() + "/vdr_top.qdb";
    QVERIFY(fresh != stored);
    QVERIFY(QFileInfo::exists(stored));
    auto again = MakeGeneration(iniPath);
    QVERIFY(again);
    QCOMPARE(again->Cache()->CachedCoreNetlist(), fresh);
    // The embedded templates still take their own entry.
    auto embeddedRun = MakeGeneration();
    QVERIFY(embeddedRun);
    QCOMPARE(embeddedRun->Cache()->CachedCoreNetlist(), stored);
}

void TestGeneration::coreOfOtherTriggerProbesOrSwitchesIsGeneratedAgain_data()
{
    QTest::addColumn<QStringList>("first");  // the probes of the project whose core is cached
    QTest::addColumn<QStringList>("second"); // those of the project generated next
    QTest::addColumn<QByteArray>("ini");     // the second run's DbgCfg.ini
    QTest::addColumn<QByteArray>("starts");  // the second core's trigger-probe starts; empty: it reuses the first
    const QStringList ab{"a[7..0]:8", "b[7..0]:8"};
    QTest::newRow("one 16-bit probe after two 8-bit ones")
        << ab << QStringList{"c[15..0]:16"} << QByteArray() << QByteArray("0000000000000001");
    QTest::newRow("the widths in another order")
        << QStringList{"a[3..0]:4", "b[7..0]:8"} << QStringList{"b[7..0]:8", "a[3..0]:4"} << QByteArray()
        << QByteArray("000100000001");
    QTest::newRow("the same probes renamed") << ab << QStringList{"x[7..0]:8", "y[7..0]:8"} << QByteArray() << QByteArray();
    QTest::newRow("the error generator switched on")
        << ab << ab << QByteArray("InsertVioErrGen = true\n") << QByteArray("0000000100000001");
}

// A project whose core differs from a cached one only in how its trigger probes cut the trigger
// vector, or in the error-generator switch, does not take that core: it generates its own into an
// entry of its own, each with one trigger condition per probe of its own, and each project finds
// its own entry afterwards. Probes renamed make the same core, which is reused.
void TestGeneration::coreOfOtherTriggerProbesOrSwitchesIsGeneratedAgain()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, starts);
    m_project = OneUnitProject(m_dir.filePath("out"), first);
    const QString stored = StoreCore();
    QVERIFY(!stored.isEmpty());
    std::unique_ptr<CfgDB> firstProject = std::move(m_project);

    m_project = OneUnitProject(m_dir.filePath("out"), second);
    NextRun(QStringLiteral("second-%1").arg(QLatin1String(QTest::currentDataTag())));
    const QString iniPath = m_dir.filePath(QStringLiteral("%1.ini").arg(QLatin1String(QTest::currentDataTag())));
    QVERIFY(TestFiles::Write(iniPath, ini));
    auto gen = MakeGeneration(iniPath);
    QVERIFY(gen);
    const QString cached = gen->Cache()->CachedCoreNetlist();
    QCoreApplication::sendPostedEvents();
    if (starts.isEmpty()) {
        QCOMPARE(cached, stored);
        return;
    }
    QCOMPARE(cached, QString());
    const QStringList notReused = m_recorder->Texts().filter(QStringLiteral("is not reused"));
    if (ini.isEmpty())
        QCOMPARE(notReused, QStringList());
    else
        QCOMPARE(notReused, QStringList{QStringLiteral("The cached VELDRIX IP {%1} was made with other parameters than "
                                                       "this run's; it is not reused.")
                                            .arg(stored.section('/', -2, -2))});

    QCOMPARE(gen->Generate(false), 0u);
    QVERIFY(gen->ExportedToCache());
    const QString own = gen->Cache()->EntryFolder() + "/vdr_top.qdb";
    QVERIFY(own != stored);
    QCOMPARE(own.section('/', -2, -2), m_project->CoreInsertion()->Uuid().toString().mid(1, 36));
    const QByteArray frontend = TestFiles::Read(m_work + "/src/vdr_frontend_0.vhd");
    QVERIFY2(frontend.contains('"' + starts + '"'), frontend.constData());
    QCOMPARE(TestFiles::Read(m_work + "/src/vdr_top.vhd").contains("g_W_ERR_GEN : integer range 0 to 1 := 1"), !ini.isEmpty());

    // Each project finds its own core.
    auto again = MakeGeneration(iniPath);
    QVERIFY(again);
    QCOMPARE(again->Cache()->CachedCoreNetlist(), own);
    m_project = std::move(firstProject);
    auto firstAgain = MakeGeneration();
    QVERIFY(firstAgain);
    QCOMPARE(firstAgain->Cache()->CachedCoreNetlist(), stored);
}

void TestGeneration::movedUpstreamLanes_data()
{
    MovedUpstreamLanes::Rows();
}

// The Quartus core's transceiver package carries the receive lane's place as well: a core cached
// for another place is passed over, one of the same place is taken.
void TestGeneration::movedUpstreamLanes()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, moved);
    QFETCH(int, receiveLane);
    QFETCH(bool, hit);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    MovedUpstreamLanes::SetLanes(link, stored, receiveLane);
    const QString core = StoreCore();
    QVERIFY2(!core.isEmpty(), qPrintable(m_recorder->Texts().join('\n')));

    MovedUpstreamLanes::SetLanes(link, moved, receiveLane);
    NextRun(QStringLiteral("moved-%1").arg(QLatin1String(QTest::currentDataTag())));
    auto next = MakeGeneration();
    QVERIFY(next);
    QVERIFY(next->Cache()->MatchesConfiguration(QFileInfo(core).path() + "/vdr_top.xml"));
    QCOMPARE(next->Cache()->CachedCoreNetlist(), hit ? core : QString());
}

void TestGeneration::vioSwitch_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("on");
    QTest::newRow("true") << QByteArray("InsertVioErrGen = true\n") << true;
    QTest::newRow("True") << QByteArray("InsertVioErrGen = True\n") << false;
    QTest::newRow("two parts") << QByteArray("InsertVioErrGen true\n") << false;
    QTest::newRow("last line decides") << QByteArray("InsertVioErrGen = true\n#InsertVioErrGen = false\n") << false;
}

void TestGeneration::vioSwitch()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, on);
    const QString path = m_dir.filePath("DbgCfg.ini");
    QVERIFY(TestFiles::Write(path, ini));
    QCOMPARE(IPGenAlt(path).InsertVio(), on);
}

void TestGeneration::failuresEndTheGeneration_data()
{
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("mapping exits 1") << QByteArray("exit1") << "Failed to start Quartus mapping process.";
    QTest::newRow("error line") << QByteArray("error") << "VELDRIX IP synthesis failed.";
}

void TestGeneration::failuresEndTheGeneration()
{
    QFETCH(QByteArray, mapping);
    QFETCH(QString, firstLine);
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", mapping);
    auto gen = MakeGeneration();
    QVERIFY(gen);
    const quint32 code = gen->Generate(false);
    QCoreApplication::sendPostedEvents();
    QVERIFY(code != 0);
    QVERIFY(!gen->ExportedToCache());
    const StepRecorder::Line last = m_recorder->lines.last();
    QCOMPARE(last.text.section('\n', 0, 0), firstLine);
    QCOMPARE(last.type, 2u);
    QVERIFY(last.msgBox);
    QVERIFY(gen->Cache()->CachedCoreNetlist().isEmpty());
}

void TestGeneration::cancelDuringMemoriesFinishesTheScript()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    IPGenAlt *g = gen.get();
    connect(g, &IpInsertBase::ProgressUpdate, g, [g](uint item) {
        if (item == uint(MemoriesStepId.load()))
            g->SetCancelled(true);
    }, Qt::DirectConnection);
    QCOMPARE(gen->Generate(false), 0u);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!InfoLines().contains("Generating transceivers..."));
    QVERIFY(TestFiles::Read(m_work + "/scripts/ip_project.tcl").endsWith("execute_module -tool map\n\n"));
    QVERIFY(ReadLog(m_log).size() <= 2); // the version read only
    QVERIFY(!gen->ExportedToCache());
}

QTEST_GUILESS_MAIN(TestGeneration)
#include "tst_Generation.moc"
