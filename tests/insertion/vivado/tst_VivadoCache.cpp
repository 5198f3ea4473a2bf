// The Vivado IP cache: entries written by the private-Vivado stand-in after a synthesis, the
// memory netlists shared per part, and the lookup, which takes only what the running program's
// core sources made, and a memory netlist only when made with the parameters this run gives it.

#include "PrivateVivado.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/cache/IPCacheXil.h"
#include "insertion/vivado/memories/IPGenMemoriesXil.h"
#include "insertion/vivado/memories/VivadoMemoryIp.h"
#include "support/StepRecorder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using PrivateVivado::Session;

class TestVivadoCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void storesAndFindsTheEntry_data();
    void storesAndFindsTheEntry();
    void cachedMemoryIsKeptOnlyFromTheSameSourcesAndParameters_data();
    void cachedMemoryIsKeptOnlyFromTheSameSourcesAndParameters();
    void captureMemoryIsReusedOnlyAtItsPortWidth_data();
    void captureMemoryIsReusedOnlyAtItsPortWidth();
    void failedMemoryExportIsNeverAHit();

private:
    // A session whose project holds the memories of the project's capture units and whose
    // synthesised design is open, as after the synthesis step.
    bool Synthesise(Session &session, CfgDB &project, const QList<int> &depths);
    QTemporaryDir m_dir;
};

namespace {

const QString Sources = QStringLiteral("sources-a");

QString OtherSourcesLine(const QString &item)
{
    return QStringLiteral("The cached %1 was made from other core sources than this program's; it is not reused.").arg(item);
}

QString OtherParametersLine(const QString &item)
{
    return QStringLiteral("The cached %1 was made with other parameters than this run's; it is not reused.").arg(item);
}

// The capture memory a run at the Kintex-7 project's 10.3125 Gb/s makes: port B 64 bits wide.
QString CaptureMemoryParameters(int depth)
{
    return VivadoMemoryIp::CaptureMemory(depth, 64).Parameters();
}

// A cache of the project's records in the stand-in's tool version, made from Sources.
void Bind(IPCacheXil &cache, CfgDB &project)
{
    cache.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    cache.SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), "2019.2");
    cache.SetCoreSources(Sources);
    cache.SetCoreParameters(QStringLiteral("switches-a"));
}

} // namespace

void TestVivadoCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PrivateVivado::LoadDevices());
    LayOutStepIds(0, true);
}

void TestVivadoCache::cleanup()
{
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

bool TestVivadoCache::Synthesise(Session &session, CfgDB &project, const QList<int> &depths)
{
    if (session.Start() != 0 || !session.OpenProject("xc7k325tffg900-2"))
        return false;
    IPGenMemoriesXil memories(&session.shell);
    memories.SetConfiguration(&project, nullptr);
    memories.SetOutputFolder(session.Work());
    if (memories.Run() != 0)
        return false;
    session.WriteFrontEnds(depths);
    session.shell.SendCommand("launch_runs synth_1 -jobs 2", nullptr, nullptr, false);
    session.shell.SendCommand("wait_on_run synth_1", nullptr, nullptr, false);
    return session.Ask("open_run -name synth_1 synth_1") == QLatin1String("synth_1");
}

void TestVivadoCache::storesAndFindsTheEntry_data()
{
    QTest::addColumn<QList<int>>("depths");
    QTest::addColumn<bool>("transceiverLink");
    QTest::addColumn<QByteArray>("edif");
    QTest::addColumn<QStringList>("memories");
    QTest::newRow("one unit") << QList<int>({1024}) << false << QByteArray()
                              << QStringList({"local/vdr_mem_cu_1024", "ptr/vdr_pointer_fifo_64"});
    QTest::newRow("depth 1000, message RAM") << QList<int>({1000}) << true << QByteArray()
                                             << QStringList({"local/vdr_mem_cu_1000", "ptr/vdr_pointer_fifo_62",
                                                             "sfp/vdr_rx_msg_ram"});
    // Two units of one depth share their netlists; write_edif answering nothing still completes.
    QTest::newRow("equal depths, empty write_edif reply") << QList<int>({2048, 2048}) << false << QByteArray("empty")
                                                          << QStringList({"local/vdr_mem_cu_2048", "ptr/vdr_pointer_fifo_128"});
}

void TestVivadoCache::storesAndFindsTheEntry()
{
    QFETCH(QList<int>, depths);
    QFETCH(bool, transceiverLink);
    QFETCH(QByteArray, edif);
    QFETCH(QStringList, memories);
    CfgDB project;
    PrivateVivado::MakeKintex7(project, depths, transceiverLink);
    Session session(m_dir.filePath(QStringLiteral("store %1").arg(QTest::currentDataTag())));
    session.env.Set("VELDRIX_STANDIN_EDIF", edif);
    QVERIFY(Synthesise(session, project, depths));

    IPCacheXil cache(&session.shell);
    QSignalSpy log(&cache, SIGNAL(Log(QString, quint32, bool)));
    Bind(cache, project);
    cache.SetWorkFolder(session.Work());
    QVERIFY(cache.CachedCoreNetlist().isEmpty());
    QCOMPARE(cache.Store(), 0u);
    QCOMPARE(log.count(), 0);

    const QString entry = cache.EntryFolder();
    QCOMPARE(entry, cache.IpFolder() + '/' + project.CoreInsertion()->Uuid().toString().mid(1, 36));
    QCOMPARE(QDir(entry).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({".vdr_top.info", "vdr_top.edf", "vdr_top.xml"}));
    QVERIFY(TestFiles::Read(entry + "/vdr_top.edf").startsWith("(edif vdr_top"));
    QVERIFY(IPCacheFileInfo::Load(entry + "/vdr_top.edf").Creation().valid);
    QStringList stored;
    for (const char *kind : {"local", "ptr", "sfp"}) {
        const QDir dir(cache.PartFolder() + "/rams/" + QLatin1String(kind));
        for (const QString &file : dir.entryList({"*.edn"}, QDir::Files)) {
            stored << QLatin1String(kind) + '/' + file.chopped(4);
            QVERIFY(TestFiles::Read(dir.filePath(file)).startsWith("(edif " + file.chopped(4).toUtf8()));
            QVERIFY(IPCacheFileInfo::Load(dir.filePath(file)).Creation().valid);
        }
        // Vivado's folder of each written cell is gone.
        QCOMPARE(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }
    QCOMPARE(stored, memories);

    // A later run of the same configuration finds the entry; another part does not.
    IPCacheXil again(&session.shell);
    Bind(again, project);
    QCOMPARE(again.CachedCoreNetlist(), entry + "/vdr_top.edf");
    const QString memory = memories.first().section('/', 1);
    const QString parameters = CaptureMemoryParameters(depths.first());
    QCOMPARE(again.CachedMemoryNetlist(memory, IPCache::CaptureMemory, parameters),
             cache.PartFolder() + "/rams/" + memories.first() + ".edn");
    // A run of other core sources takes neither, and says why.
    again.SetCoreSources(QStringLiteral("sources-b"));
    QSignalSpy againLog(&again, SIGNAL(Log(QString, quint32, bool)));
    QVERIFY(again.CachedCoreNetlist().isEmpty());
    QVERIFY(again.CachedMemoryNetlist(memory, IPCache::CaptureMemory, parameters).isEmpty());
    QCOMPARE(againLog.count(), 2);
    QCOMPARE(againLog.at(0).at(0).toString(), OtherSourcesLine("VELDRIX IP {" + entry.section('/', -1) + '}'));
    QCOMPARE(againLog.at(1).at(0).toString(), OtherSourcesLine(memory + " RAM"));
    again.SetCoreSources(Sources);
    project.CoreInsertion()->LinkSettings()->Fpga()->SetPart("xc7k410tffg900-2");
    QVERIFY(again.CachedCoreNetlist().isEmpty());
}

void TestVivadoCache::cachedMemoryIsKeptOnlyFromTheSameSourcesAndParameters_data()
{
    QTest::addColumn<QString>("stored"); // empty: stored by a build that kept no digest
    QTest::addColumn<bool>("withParameters"); // false: stored by a build that kept none
    QTest::addColumn<bool>("kept");
    QTest::newRow("same sources") << Sources << true << true;
    QTest::newRow("other sources") << "sources-b" << true << false;
    QTest::newRow("stored by an earlier build") << "" << false << false;
    QTest::newRow("same sources, no parameters kept") << Sources << false << false;
}

// A memory netlist already in the part's folder from the same core sources and parameters is
// neither written nor stamped again; one of other sources, or without parameters, is written anew
// from this run's core, with stamps, sources and parameters of its own.
void TestVivadoCache::cachedMemoryIsKeptOnlyFromTheSameSourcesAndParameters()
{
    QFETCH(QString, stored);
    QFETCH(bool, withParameters);
    QFETCH(bool, kept);
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024});
    Session session(m_dir.filePath(QStringLiteral("again %1").arg(QTest::currentDataTag())));
    QVERIFY(Synthesise(session, project, {1024}));
    IPCacheXil cache(&session.shell);
    Bind(cache, project);
    cache.PreparePaths(true);
    const QString netlist = cache.PartFolder() + "/rams/local/vdr_mem_cu_1024.edn";
    QVERIFY(QDir().mkpath(cache.PartFolder() + "/rams/local"));
    QVERIFY(TestFiles::Write(netlist, "kept"));
    IPCacheFileInfo::StampCreation(netlist, stored, withParameters ? CaptureMemoryParameters(1024) : QString());
    IPCacheFileInfo::StampAccess(netlist);
    const QByteArray info = TestFiles::Read(IPCacheFileInfo::InfoFilePath(netlist));
    QVERIFY(session.shell.StartTranscript(true) == 0);
    QCOMPARE(cache.Store(), 0u);
    const QString transcript = QString::fromUtf8(TestFiles::Read(session.shell.TranscriptPath()));
    QVERIFY(transcript.contains("u_ptr_fifo"));
    if (kept) {
        QCOMPARE(TestFiles::Read(netlist), QByteArray("kept"));
        QCOMPARE(TestFiles::Read(IPCacheFileInfo::InfoFilePath(netlist)), info);
        QCOMPARE(transcript.count("write_edif -cell"), 1);
        return;
    }
    QVERIFY(TestFiles::Read(netlist).startsWith("(edif vdr_mem_cu_1024"));
    QCOMPARE(transcript.count("write_edif -cell"), 2);
    const IPCacheFileInfo replaced = IPCacheFileInfo::Load(netlist);
    QCOMPARE(replaced.Sources(), Sources);
    QCOMPARE(replaced.Parameters(), CaptureMemoryParameters(1024));
    QVERIFY(replaced.Creation().valid);
    QVERIFY(!replaced.Access().valid);
    QCOMPARE(cache.CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory,
                                       CaptureMemoryParameters(1024)),
             netlist);
}

void TestVivadoCache::captureMemoryIsReusedOnlyAtItsPortWidth_data()
{
    QTest::addColumn<qint64>("storedRate"); // b/s of the run that stored the netlists
    QTest::addColumn<qint64>("runRate");    // b/s of the run that looks them up
    QTest::addColumn<bool>("reused");
    QTest::newRow("10.3125 Gb/s both") << Q_INT64_C(10312500000) << Q_INT64_C(10312500000) << true;
    QTest::newRow("6.6 and 5 Gb/s, 32 bits both") << Q_INT64_C(6600000000) << Q_INT64_C(5000000000) << true;
    QTest::newRow("stored 64 bits, run needs 32") << Q_INT64_C(10312500000) << Q_INT64_C(6600000000) << false;
    QTest::newRow("stored 32 bits, run needs 64") << Q_INT64_C(5000000000) << Q_INT64_C(10312500000) << false;
}

// The capture memory's netlist is named by its depth alone, yet its port B is 64 bits wide above
// 6.6 Gb/s and 32 below. A project on the same part at a line rate of the other width does not
// get it: the memory step's lookup misses with a line saying why, and that run's store writes
// its own netlist in its place, which the next lookup of that run takes. The pointer FIFO, the
// same at any rate, is reused and kept throughout.
void TestVivadoCache::captureMemoryIsReusedOnlyAtItsPortWidth()
{
    QFETCH(qint64, storedRate);
    QFETCH(qint64, runRate);
    QFETCH(bool, reused);
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024});
    CfgDBRefClock *clock = project.CoreInsertion()->LinkSettings()->RefClock();
    clock->SetLineRate(storedRate);
    Session session(m_dir.filePath(QStringLiteral("width %1").arg(QTest::currentDataTag())));
    QVERIFY(Synthesise(session, project, {1024}));
    IPCacheXil first(&session.shell);
    Bind(first, project);
    QCOMPARE(first.Store(), 0u);

    clock->SetLineRate(runRate);
    IPCacheXil cache(&session.shell);
    QSignalSpy log(&cache, SIGNAL(Log(QString, quint32, bool)));
    Bind(cache, project);
    StepRecorder recorder;
    IPGenMemoriesXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project, &cache);
    step.SetOutputFolder(session.Work());
    QList<int> done;
    QCOMPARE(step.ReuseCaptureMemory(1024, &done), reused);
    QVERIFY(step.ReusePointerFifo(64, &done));
    QStringList lines;
    for (const QList<QVariant> &line : log)
        lines << line.at(0).toString();
    QCOMPARE(lines, reused ? QStringList() : QStringList({OtherParametersLine("vdr_mem_cu_1024 RAM")}));

    QVERIFY(session.shell.StartTranscript(true) == 0);
    QCOMPARE(cache.Store(), 0u);
    const QString transcript = QString::fromUtf8(TestFiles::Read(session.shell.TranscriptPath()));
    QCOMPARE(transcript.count("write_edif -cell"), reused ? 0 : 1);
    QCOMPARE(transcript.count("u_mem/u_ram"), reused ? 0 : 1);
    done.clear();
    QVERIFY(step.ReuseCaptureMemory(1024, &done));
    QCOMPARE(recorder.Texts().filter("Reused vdr_mem_cu_1024 RAM").size(), reused ? 2 : 1);
}

// A memory netlist Vivado cannot write fails the store with a warning; the entry has no core and
// no configuration, so no lookup finds it.
void TestVivadoCache::failedMemoryExportIsNeverAHit()
{
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024});
    Session session(m_dir.filePath("fails"));
    QVERIFY(Synthesise(session, project, {1024}));
    // The front end names a memory the project does not hold.
    session.WriteFrontEnds({4096});
    IPCacheXil cache(&session.shell);
    QSignalSpy log(&cache, SIGNAL(Log(QString, quint32, bool)));
    Bind(cache, project);
    QCOMPARE(cache.Store(), IPCacheXil::MemoryExportFailed);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.first().at(0).toString(), QStringLiteral("Failed to export VELDRIX IP memory to cache."));
    QCOMPARE(log.first().at(1).toUInt(), 1u);
    QVERIFY(QDir(cache.EntryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(cache.CachedCoreNetlist().isEmpty());
}

QTEST_GUILESS_MAIN(TestVivadoCache)
#include "tst_VivadoCache.moc"
