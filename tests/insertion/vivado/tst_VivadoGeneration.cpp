// The Vivado generation sequence through the private-Vivado stand-in: the whole road from the
// shell to the core stored in the IP cache, the shortened roads of a cache hit, the cache passed
// over by other templates, failures and the cancel in the synthesis.

#include "PrivateVivado.h"
#include "insertion/MovedUpstreamLanes.h"
#include "coregen/IPGenVhdl.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/RepackedTemplates.h"
#include "insertion/cache/IPCache.h"
#include "insertion/synthesis/IPGenRunSynthesis.h"
#include "insertion/vivado/generation/IPGenXil.h"
#include "insertion/vivado/memories/VivadoMemoryIp.h"
#include "insertion/vivado/transceivers/IPGenTransceiversXil.h"
#include "support/StepRecorder.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>


namespace {

// Rows for the Vivado-only ids, which the progress list leaves at -1, so their reports show.
constexpr uint ShellRow = 20;
constexpr uint ProjectRow = 21;
constexpr uint InMemoryRow = 22;
constexpr uint TransceiversRow = 23;
constexpr uint SitesRow = 24;

// The link of a transcript case: part, transceiver type, banks, reference clock and line rate.
struct Link
{
    const char *family;
    const char *part;
    const char *type;
    const char *bank;
    const char *refClockBank;
    qint64 refClock;
    qint64 lineRate;
    QList<int> lanes;
};

const Link Kintex7Gtx{"Kintex-7", "xc7k325tffg900-2", "GTX", "115", "115", 156250000, Q_INT64_C(10312500000), {0}};
const Link Artix7Gtp{"Artix-7", "xc7a200tfbg676-2", "GTP", "213", "213", 125000000, Q_INT64_C(5000000000), {0}};
// Only the second quad PLL reaches 8.5 Gb/s from 125 MHz; lanes 0 and 2, the clock a bank below.
const Link KintexUpQpll1{"Kintex UltraScale+", "xcku5p-ffvb676-2-e", "GTY", "225", "224", 125000000,
                         Q_INT64_C(8500000000), {0, 2}};

void SetLink(CfgDBLinkSettings *link, const Link &l)
{
    link->Fpga()->SetFamily(QLatin1String(l.family));
    if (link->Fpga()->SetPart(QLatin1String(l.part)) != 0)
        qFatal("the device database does not hold %s", l.part);
    link->Upstream()->SetMgtType(QLatin1String(l.type));
    link->Upstream()->SetBank(QLatin1String(l.bank));
    link->Upstream()->SetIpUsesQpll(false);
    for (int lane = 0; lane < CfgDBUpstream::NrOfLanes; ++lane)
        link->Upstream()->SetEnableMGT(lane, l.lanes.contains(lane));
    link->Downstream()->SetMgtType(QLatin1String(l.type));
    link->RefClock()->SetBank(QLatin1String(l.refClockBank));
    link->RefClock()->SetFrequency(l.refClock);
    link->RefClock()->SetLineRate(l.lineRate);
}

} // namespace

Q_DECLARE_METATYPE(Link)

class TestVivadoGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void generationStoresTheCore();
    void theProjectsVivadoRunsWhateverTheDefaultSays();
    void movedUpstreamLanes_data();
    void movedUpstreamLanes();
    void transcripts_data();
    void transcripts();
    void sevenSeriesHitStartsNoVivado();
    void ultraScalePlusHitRunsTheTransceiversOnly();
    void vioSwitch();
    void failuresEndTheRun_data();
    void failuresEndTheRun();
    void cancelInTheSynthesisClosesTheShell();

private:
    // A configured generation on a fresh work folder that has detected the tool version.
    std::unique_ptr<IPGenXil> MakeGeneration(const QByteArray &ini = QByteArray());
    // The process ids of the stand-in's shell runs (not its -version runs).
    QList<qint64> ShellPids() const;
    QStringList Transcript(IPGenXil &gen) const;

    QTemporaryDir m_dir;
    std::unique_ptr<QuartusStandIns::Environment> m_env;
    std::unique_ptr<StepRecorder> m_recorder;
    std::unique_ptr<CfgDB> m_project;
    QString m_work;
    QString m_log;
};

void TestVivadoGeneration::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PrivateVivado::LoadDevices());
    AppPersistentSettings().setValue(QStringLiteral("Quartus/Path"), PrivateVivado::ToolFolder());
}

void TestVivadoGeneration::init()
{
    static int run = 0;
    ++run;
    m_work = m_dir.filePath(QStringLiteral("work %1").arg(run));
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    QVERIFY(QDir().mkpath(m_work + "/src"));
    m_log = m_dir.filePath(QStringLiteral("standin%1.log").arg(run));
    m_env = std::make_unique<QuartusStandIns::Environment>();
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    m_recorder = std::make_unique<StepRecorder>();
    m_project = std::make_unique<CfgDB>();
    PrivateVivado::MakeKintex7(*m_project, {1024});
    LinkTransceivers::Instance().SetLinkCfg(m_project->CoreInsertion()->LinkSettings());
    LayOutStepIds(0, true);
    VivadoShellStepId = ShellRow;
    VivadoProjectStepId = ProjectRow;
    VivadoInMemoryProjectStepId = InMemoryRow;
    TransceiversStepId = TransceiversRow;
    TransceiverSitesStepId = SitesRow;
}

void TestVivadoGeneration::cleanup()
{
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    m_project.reset();
    m_env.reset();
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

std::unique_ptr<IPGenXil> TestVivadoGeneration::MakeGeneration(const QByteArray &ini)
{
    static int n = 0;
    const QString iniPath = m_dir.filePath(QStringLiteral("DbgCfg%1.ini").arg(++n));
    if (!ini.isEmpty())
        TestFiles::Write(iniPath, ini);
    m_recorder = std::make_unique<StepRecorder>();
    auto gen = std::make_unique<IPGenXil>(iniPath);
    ShellIntf::Timings timings;
    timings.handshakeMs = Waits::ReplyMs;
    gen->Shell()->SetTimings(timings);
    gen->Transceivers()->SetPause([] {});
    IpInsertBase::ConnectToProgress(gen.get(), m_recorder.get(), m_recorder.get());
    gen->SetConfiguration(m_project.get());
    gen->SetWorkFolder(m_work);
    QString edition, version;
    if (gen->DetectToolVersion(edition, version) != 0 || version != QLatin1String("2019.2"))
        return nullptr;
    return gen;
}

QList<qint64> TestVivadoGeneration::ShellPids() const
{
    return PrivateVivado::ShellPids(m_log);
}

QStringList TestVivadoGeneration::Transcript(IPGenXil &gen) const
{
    return QString::fromUtf8(TestFiles::Read(gen.Shell()->TranscriptPath())).split('\n', Qt::SkipEmptyParts);
}

// Kintex-7: shell, project, HDL, memories, transceivers and synthesis in the stand-in; the entry
// holds the core, its configuration and information file, the memory netlists sit in the part's
// folder; a second run of the same configuration finds the entry, a run of other templates finds
// neither the entry nor the memories.
void TestVivadoGeneration::generationStoresTheCore()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    QVERIFY(gen->Cache()->CachedCoreNetlist().isEmpty());
    QCOMPARE(gen->Generate(false), 0u);
    QVERIFY(gen->ExportedToCache());

    QStringList steps;
    for (const StepRecorder::Line &l : m_recorder->lines) {
        if (l.text.endsWith("..."))
            steps << l.text;
        QVERIFY2(l.type != 2, qPrintable(l.text));
    }
    QCOMPARE(steps, QStringList({"Starting Vivado shell...", "Creating debug core project...", "Configuring debug core...",
                                 "Generating memories...", "Generating transceivers...", "Synthesising debug core...",
                                 "Exporting IP to cache..."}));
    for (uint row : std::initializer_list<uint>{ShellRow, ProjectRow, TransceiversRow, uint(ConfigureCoreStepId.load()), uint(MemoriesStepId.load()),
                     uint(SynthesisStepId.load())})
        QVERIFY2(m_recorder->LastStatus(row).startsWith("Done ("), qPrintable(QString::number(row)));

    const QString entry = gen->Cache()->EntryFolder();
    QCOMPARE(QDir(entry).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({".vdr_top.info", "vdr_top.edf", "vdr_top.xml"}));
    QVERIFY(QFile::exists(gen->Cache()->PartFolder() + "/rams/local/vdr_mem_cu_1024.edn"));
    QVERIFY(QFile::exists(gen->Cache()->PartFolder() + "/rams/ptr/vdr_pointer_fifo_64.edn"));
    // The run's core netlist, the project's IP, and the wizard's patched start-up machines.
    QVERIFY(TestFiles::Read(m_work + "/vdr_top.edf").startsWith("(edif vdr_top"));
    QVERIFY(QFile::exists(m_work + "/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip/vdr_gtx/vdr_gtx.xci"));

    // The shell is closed at the end and its Vivado is gone.
    QCOMPARE(ShellPids().size(), 1);
    QVERIFY(!QuartusStandIns::ProcessExists(ShellPids().first()));
    const QStringList transcript = Transcript(*gen);
    QCOMPARE(transcript.filter(QRegularExpression("^create_project ")).size(), 1);
    QCOMPARE(transcript.last(), QStringLiteral("exit"));
    QCOMPARE(transcript.at(transcript.size() - 2), QStringLiteral("close_project"));

    auto second = MakeGeneration();
    QVERIFY(second);
    QCOMPARE(second->Cache()->CachedCoreNetlist(), entry + "/vdr_top.edf");

    const QString local = m_dir.filePath(QStringLiteral("changed.zip"));
    QVERIFY(RepackedTemplates::Write(QString::fromLatin1(IPGenVhdl::VivadoArchive), local, QStringLiteral("vdr_top_x.vhd")));
    auto other = MakeGeneration(RepackedTemplates::IniLine(local));
    QVERIFY(other);
    QVERIFY(other->Cache()->CachedCoreNetlist().isEmpty());
    QVERIFY(other->Cache()
                ->CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory,
                                      VivadoMemoryIp::CaptureMemory(1024, 64).Parameters())
                .isEmpty());
    QCoreApplication::sendPostedEvents();
    const QString line = QStringLiteral("The cached %1 was made from other core sources than this program's; it is not reused.");
    QCOMPARE(m_recorder->Texts().filter(QStringLiteral("other core sources")),
             QStringList({line.arg("VELDRIX IP {" + entry.section('/', -1) + '}'), line.arg("vdr_mem_cu_1024 RAM")}));
}

void TestVivadoGeneration::movedUpstreamLanes_data()
{
    MovedUpstreamLanes::Rows();
}

// Upstream lanes moved but as many compare equal as configurations, yet the core receives on the
// downstream lane's place among the upstream lanes: a cached core listening on another place is
// not reused (the next run says so and generates its own), one whose sources come out the same is.
void TestVivadoGeneration::movedUpstreamLanes()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, moved);
    QFETCH(int, receiveLane);
    QFETCH(bool, hit);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    MovedUpstreamLanes::SetLanes(link, stored, receiveLane);
    auto gen = MakeGeneration();
    QVERIFY(gen);
    QCOMPARE(gen->Generate(false), 0u);
    QVERIFY(gen->ExportedToCache());
    const QString entry = gen->Cache()->EntryFolder();

    MovedUpstreamLanes::SetLanes(link, moved, receiveLane);
    auto next = MakeGeneration();
    QVERIFY(next);
    QVERIFY(next->Cache()->MatchesConfiguration(entry + "/vdr_top.xml"));
    QCOMPARE(next->Cache()->CachedCoreNetlist(), hit ? entry + "/vdr_top.edf" : QString());
    QCoreApplication::sendPostedEvents();
    const QString line = QStringLiteral("The cached VELDRIX IP {%1} was made with other parameters than this run's; "
                                        "it is not reused.")
                             .arg(entry.section('/', -1));
    QCOMPARE(m_recorder->Texts().filter(QStringLiteral("other parameters")), hit ? QStringList() : QStringList{line});
}

void TestVivadoGeneration::transcripts_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("golden");
    QTest::newRow("Kintex-7 GTX") << Kintex7Gtx << "transcript_k7_gtx.tcl";
    QTest::newRow("Artix-7 GTP") << Artix7Gtp << "transcript_a7_gtp.tcl";
    QTest::newRow("Kintex UltraScale+ QPLL1") << KintexUpQpll1 << "transcript_kup_qpll1.tcl";
}

// Every command of a whole generation, as the shell's transcript records it, against a reviewed
// golden (VEL_UPDATE_GOLDENS=1 rewrites it for review). The run's folders, the cache entry, the
// job count and the temporary script names are masked.
void TestVivadoGeneration::transcripts()
{
    QFETCH(Link, link);
    QFETCH(QString, golden);
    SetLink(m_project->CoreInsertion()->LinkSettings(), link);
    m_env->Set("VELDRIX_STANDIN_PINMAP", VEL_TEST_FIXTURES "/insertion/vivado/gt/pins_xcku5p-ffvb676.txt");
    auto gen = MakeGeneration();
    QVERIFY(gen);
    QCOMPARE(gen->Generate(false), 0u);
    QVERIFY(gen->ExportedToCache());
    QString text = QString::fromUtf8(TestFiles::Read(gen->Shell()->TranscriptPath()));
    text.replace(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition)), "<cache>");
    text.replace(m_project->CoreInsertion()->Uuid().toString().mid(1, 36), "<uuid>");
    text.replace(m_work, "<work>");
    text.replace(QRegularExpression("-jobs \\d+"), "-jobs <n>");
    text.replace(QRegularExpression("source \\S*veldrix_shell_\\w+\\.tcl"), "source <script>");
    // The HDL step lists the source folder in the file system's order: the golden has it sorted.
    QStringList lines = text.split('\n');
    for (QString &line : lines) {
        if (!line.startsWith("add_files -norecurse {{"))
            continue;
        QStringList files;
        QRegularExpressionMatchIterator it = QRegularExpression("\\{[^{}]*\\}").globalMatch(line);
        while (it.hasNext())
            files << it.next().captured(0);
        files.sort();
        line = "add_files -norecurse {" + files.join(' ') + " }";
    }
    text = lines.join('\n');
    const QString path = QStringLiteral(VEL_TEST_FIXTURES "/insertion/vivado/") + golden;
    if (qEnvironmentVariableIsSet("VEL_UPDATE_GOLDENS"))
        TestFiles::Write(path, text.toUtf8());
    QCOMPARE(text, QString::fromUtf8(TestFiles::Read(path)));
}

// The default tool folder of new projects names a folder without Vivado (another copy of the
// program wrote it): the generation still reads the version and runs the shell of its project's
// folder.
void TestVivadoGeneration::theProjectsVivadoRunsWhateverTheDefaultSays()
{
    const auto restore = qScopeGuard(
        [] { AppPersistentSettings().setValue(QStringLiteral("Quartus/Path"), PrivateVivado::ToolFolder()); });
    QCOMPARE(m_project->CoreInsertion()->RunInsertion()->EdaToolPath(), PrivateVivado::ToolFolder());
    AppPersistentSettings().setValue(QStringLiteral("Quartus/Path"), m_dir.filePath(QStringLiteral("no vivado")));
    auto gen = MakeGeneration();
    QVERIFY(gen);
    QCOMPARE(gen->Generate(false), 0u);
    QCOMPARE(ShellPids().size(), 1);
}

// A 7-series hit: only the HDL configuration runs; shell, project, memories, transceivers and
// synthesis are skipped, no Vivado shell is started and nothing is stored.
void TestVivadoGeneration::sevenSeriesHitStartsNoVivado()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    QCOMPARE(gen->Generate(true), 0u);
    QVERIFY(!gen->ExportedToCache());
    QVERIFY(ShellPids().isEmpty());
    for (uint row : std::initializer_list<uint>{ShellRow, ProjectRow, TransceiversRow, uint(MemoriesStepId.load()), uint(SynthesisStepId.load())})
        QCOMPARE(m_recorder->Statuses(row), QStringList({"Skipped : used cache"}));
    QCOMPARE(m_recorder->Statuses(uint(ConfigureCoreStepId.load())), QStringList({"Skipped : used cache"}));
    QVERIFY(!QDir(m_work + "/src").entryList({"*.vhd"}).isEmpty());
    QVERIFY(!QFileInfo::exists(gen->Cache()->CacheFolder() + "/xc7k325tffg900-2"));
}

// An UltraScale+ hit: the shell, the site lookup in its in-memory project, the core's project and
// the transceivers run; memories and synthesis are skipped and nothing is stored.
void TestVivadoGeneration::ultraScalePlusHitRunsTheTransceiversOnly()
{
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    SetLink(link, KintexUpQpll1);
    m_env->Set("VELDRIX_STANDIN_PINMAP", VEL_TEST_FIXTURES "/insertion/vivado/gt/pins_xcku5p-ffvb676.txt");
    auto gen = MakeGeneration();
    QVERIFY(gen);
    QCOMPARE(gen->Generate(true), 0u);
    QVERIFY(!gen->ExportedToCache());

    QStringList steps;
    for (const StepRecorder::Line &l : m_recorder->lines) {
        if (l.text.endsWith("..."))
            steps << l.text;
    }
    QCOMPARE(steps, QStringList({"Starting Vivado shell...", "Creating debug core project...", "Retrieving transceiver sites...",
                                 "Creating debug core project...", "Generating transceivers..."}));
    for (uint row : std::initializer_list<uint>{ShellRow, InMemoryRow, SitesRow, ProjectRow, TransceiversRow})
        QVERIFY2(m_recorder->LastStatus(row).startsWith("Done ("), qPrintable(QString::number(row)));
    QCOMPARE(m_recorder->Statuses(uint(MemoriesStepId.load())), QStringList({"Skipped : used cache"}));
    QCOMPARE(m_recorder->Statuses(uint(SynthesisStepId.load())), QStringList({"Skipped : used cache"}));
    QCOMPARE(link->Upstream()->TransceiverSites(), QStringList({"X0Y4", "X0Y6"}));
    const QStringList transcript = Transcript(*gen);
    QCOMPARE(transcript.filter(QRegularExpression("^create_project ")).size(), 2);
    QCOMPARE(transcript.filter(QRegularExpression("^close_project")).size(), 2);
    QCOMPARE(transcript.filter(QRegularExpression("^create_ip ")).size(), 1);
    QVERIFY(transcript.filter(QRegularExpression("^(launch_runs|write_edif)")).isEmpty());
    QCOMPARE(ShellPids().size(), 1);
    QVERIFY(!QuartusStandIns::ProcessExists(ShellPids().first()));
}

// InsertVioErrGen adds the VIO core to the project before the synthesis.
void TestVivadoGeneration::vioSwitch()
{
    auto gen = MakeGeneration("InsertVioErrGen = true\n");
    QVERIFY(gen);
    QVERIFY(gen->InsertVio());
    QCOMPARE(gen->Generate(false), 0u);
    const QStringList transcript = Transcript(*gen);
    const int vio = transcript.indexOf("create_ip -name vio -vendor xilinx.com -library ip -module_name vio_err_gen");
    QVERIFY(vio > 0);
    QVERIFY(vio < transcript.indexOf(QRegularExpression("launch_runs .*")));
}

void TestVivadoGeneration::failuresEndTheRun_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("failedRow");
    QTest::newRow("capture memory .xci") << QByteArray("VELDRIX_STANDIN_IP") << QByteArray("wrongxci vdr_mem_cu_1024")
                                         << 0x8003046fu << "memories";
    QTest::newRow("pointer FIFO read-back") << QByteArray("VELDRIX_STANDIN_IP") << QByteArray("noreadback vdr_pointer_fifo_64")
                                            << 0x80030470u << "memories";
    QTest::newRow("synthesis error") << QByteArray("VELDRIX_STANDIN_SYNTH") << QByteArray("error") << 0x80030415u
                                     << "synthesis";
    QTest::newRow("crash in the wait") << QByteArray("VELDRIX_STANDIN_SYNTH") << QByteArray("crash") << 0x80010408u
                                       << "synthesis";
    QTest::newRow("shell never hand-shakes") << QByteArray("VELDRIX_STANDIN_VIVADO") << QByteArray("crashstart")
                                             << 0x80030405u << "shell";
}

// A failure ends the run with its code, stores nothing and leaves no Vivado behind.
void TestVivadoGeneration::failuresEndTheRun()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(quint32, code);
    QFETCH(QString, failedRow);
    auto gen = MakeGeneration();
    QVERIFY(gen);
    m_env->Set(name.constData(), value);
    QCOMPARE(gen->Generate(false), code);
    QVERIFY(!gen->ExportedToCache());
    const uint row = failedRow == "memories" ? uint(MemoriesStepId.load())
                   : failedRow == "synthesis" ? uint(SynthesisStepId.load()) : uint(ShellRow);
    QVERIFY(m_recorder->LastStatus(row).startsWith("Error ("));
    QVERIFY(m_recorder->Statuses(uint(SynthesisStepId.load())).filter("Done").isEmpty());
    for (qint64 pid : ShellPids())
        QVERIFY(!QuartusStandIns::ProcessExists(pid));
    QVERIFY(gen->Cache()->CachedCoreNetlist().isEmpty());
}

// A cancel while Vivado synthesises: the shell is closed (its Vivado gone), the synthesis row
// shows Cancelled, nothing is stored and the result is 0.
void TestVivadoGeneration::cancelInTheSynthesisClosesTheShell()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    m_env->Set("VELDRIX_STANDIN_SYNTH", "nofinished");
    QList<qint64> running;
    connect(gen->Shell(), &ShellIntf::VivadoStdOut, gen.get(), [&](const QString &text) {
        if (text.contains("Waiting for synth_1") && gen->Synthesis()->IsRunning()) {
            running = ShellPids();
            gen->SetCancelled(true);
        }
    });
    QCOMPARE(gen->Generate(false), 0u);
    QCOMPARE(running.size(), 1);
    QVERIFY(!gen->Shell()->IsAlive());
    QVERIFY(!QuartusStandIns::ProcessExists(running.first()));
    QVERIFY(m_recorder->LastStatus(uint(SynthesisStepId.load())).startsWith("Cancelled ("));
    QVERIFY(!gen->ExportedToCache());
    QVERIFY(m_recorder->Texts().filter("Exporting IP").isEmpty());
    QVERIFY(m_recorder->Texts().filter("Failed").isEmpty());
}

QTEST_GUILESS_MAIN(TestVivadoGeneration)
#include "tst_VivadoGeneration.moc"
