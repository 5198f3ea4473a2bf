// The Vivado IP cache: entries written by the private-Vivado stand-in after a synthesis, the
// memory netlists shared per part, and the lookup, which takes only what the running program's
// core sources made.

#include "PrivateVivado.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/cache/IPCacheXil.h"
#include "insertion/vivado/memories/IPGenMemoriesXil.h"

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
    void cachedMemoryIsKeptOnlyFromTheSameSources_data();
    void cachedMemoryIsKeptOnlyFromTheSameSources();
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
    cache.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    cache.SetWorkFolder(session.Work());
    cache.SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), "2019.2");
    cache.SetCoreSources(Sources);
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
    again.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    again.SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), "2019.2");
    again.SetCoreSources(Sources);
    QCOMPARE(again.CachedCoreNetlist(), entry + "/vdr_top.edf");
    const QString memory = memories.first().section('/', 1);
    QCOMPARE(again.CachedMemoryNetlist(memory, IPCache::CaptureMemory),
             cache.PartFolder() + "/rams/" + memories.first() + ".edn");
    // A run of other core sources takes neither, and says why.
    again.SetCoreSources(QStringLiteral("sources-b"));
    QSignalSpy againLog(&again, SIGNAL(Log(QString, quint32, bool)));
    QVERIFY(again.CachedCoreNetlist().isEmpty());
    QVERIFY(again.CachedMemoryNetlist(memory, IPCache::CaptureMemory).isEmpty());
    QCOMPARE(againLog.count(), 2);
    QCOMPARE(againLog.at(0).at(0).toString(), OtherSourcesLine("VELDRIX IP {" + entry.section('/', -1) + '}'));
    QCOMPARE(againLog.at(1).at(0).toString(), OtherSourcesLine(memory + " RAM"));
    again.SetCoreSources(Sources);
    project.CoreInsertion()->LinkSettings()->Fpga()->SetPart("xc7k410tffg900-2");
    QVERIFY(again.CachedCoreNetlist().isEmpty());
}

void TestVivadoCache::cachedMemoryIsKeptOnlyFromTheSameSources_data()
{
    QTest::addColumn<QString>("stored"); // empty: stored by a build that kept no digest
    QTest::addColumn<bool>("kept");
    QTest::newRow("same sources") << Sources << true;
    QTest::newRow("other sources") << "sources-b" << false;
    QTest::newRow("stored by an earlier build") << "" << false;
}

// A memory netlist already in the part's folder from the same core sources is neither written nor
// stamped again; one of other sources is written anew from this run's core, with stamps and
// sources of its own.
void TestVivadoCache::cachedMemoryIsKeptOnlyFromTheSameSources()
{
    QFETCH(QString, stored);
    QFETCH(bool, kept);
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024});
    Session session(m_dir.filePath(QStringLiteral("again %1").arg(QTest::currentDataTag())));
    QVERIFY(Synthesise(session, project, {1024}));
    IPCacheXil cache(&session.shell);
    cache.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    cache.SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), "2019.2");
    cache.SetCoreSources(Sources);
    cache.PreparePaths(true);
    const QString netlist = cache.PartFolder() + "/rams/local/vdr_mem_cu_1024.edn";
    QVERIFY(QDir().mkpath(cache.PartFolder() + "/rams/local"));
    QVERIFY(TestFiles::Write(netlist, "kept"));
    IPCacheFileInfo::StampCreation(netlist, stored);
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
    QVERIFY(replaced.Creation().valid);
    QVERIFY(!replaced.Access().valid);
    QCOMPARE(cache.CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory), netlist);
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
    cache.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    cache.SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), "2019.2");
    cache.SetCoreSources(Sources);
    QCOMPARE(cache.Store(), IPCacheXil::MemoryExportFailed);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.first().at(0).toString(), QStringLiteral("Failed to export VELDRIX IP memory to cache."));
    QCOMPARE(log.first().at(1).toUInt(), 1u);
    QVERIFY(QDir(cache.EntryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(cache.CachedCoreNetlist().isEmpty());
}

QTEST_GUILESS_MAIN(TestVivadoCache)
#include "tst_VivadoCache.moc"
