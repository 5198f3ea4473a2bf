// The Quartus IP cache: what an entry holds for each edition and link, which configurations find
// it, that only the core sources and switches that made it find it again, that a store failing at
// any file leaves nothing a lookup takes, that caching leaves the project's probes alone, and that
// the cache reads nothing hostile: no file nested too deep, nothing a link leads to outside it.

#include "InsertionTestProject.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/cache/IPCacheAltQPro.h"
#include "insertion/cache/IPCacheAltQStd.h"
#include "project/CfgDBProbesDictionary.h"
#include "support/QuartusStandIns.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <memory>

using namespace QuartusStandIns;

class TestIPCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entryHoldsCoreInfoTransceiversAndConfiguration_data();
    void entryHoldsCoreInfoTransceiversAndConfiguration();
    void lookupComparesTheCoreNotTheNames_data();
    void lookupComparesTheCoreNotTheNames();
    void otherCoreSourcesAreAMiss_data();
    void otherCoreSourcesAreAMiss();
    void otherSwitchesOrUnreadableTemplatesAreAMiss_data();
    void otherSwitchesOrUnreadableTemplatesAreAMiss();
    void refusedFilesAreAMissWithALine_data();
    void refusedFilesAreAMissWithALine();
    void linkedCacheIsTheCache_data();
    void linkedCacheIsTheCache();
    void linksOutOfTheCacheAreNotFollowed_data();
    void linksOutOfTheCacheAreNotFollowed();
    void memoryNetlistLinkedOutOfTheCacheIsNotReused();
    void damagedEntriesAreNeverFound();
    void failedStoreIsNeverAHit_data();
    void failedStoreIsNeverAHit();
    void configurationNamesUsedProbesOnly();
    void storeNeverLeavesTheCacheRoot_data();
    void storeNeverLeavesTheCacheRoot();
    void aVersionFolderHoldingTheRootIsNoCache_data();
    void aVersionFolderHoldingTheRootIsNoCache();

private:
    void UseEdition(bool pro);
    // A work folder as the synthesis and the transceiver generation leave it.
    void FillWorkFolder(const QStringList &ipFiles);
    // A cache of a run whose core sources and switches have the given digests.
    std::unique_ptr<IPCacheAlt> MakeCache(CfgDB &project, const QString &sources = QStringLiteral("sources-a"),
                                          const QString &switches = QStringLiteral("switches-a"));
    // The stored entry's core file of the current edition.
    QString StoredCore();
    // Moves the tool-version folder of the cache to a folder outside it and links it back, as a
    // user keeping a large cache on another disk: the folder it now lies in, or empty.
    QString MoveVersionFolderAway();

    QTemporaryDir m_dir;
    Environment *m_env = nullptr;
    std::unique_ptr<CfgDB> m_project;
    QString m_work;
    QStringList m_logged;
};

namespace {

// One capture unit of depth 1024 whose group holds the project's probe "count" (8 bits) and,
// when asked, "flag" (1 bit); the dictionary also holds a probe no unit uses.
void Probes(CfgDB &project, const QString &countName = QStringLiteral("count"), bool withFlag = false)
{
    CfgDBProbesDictionary *dictionary = project.ProbesDictionary();
    CfgDBCaptureUnits *units = project.CoreInsertion()->CaptureUnits();
    units->RemoveAllCaptureUnits();
    units->AddCaptureUnit(true);
    CfgDBCaptureUnit *unit = units->CaptureUnit(0);
    unit->SetName(QStringLiteral("cu"));
    unit->SetFifoDepth(1024);
    unit->SetSamplingClock(QStringLiteral("clk"));
    const auto add = [&](const QString &name, int width) {
        CfgDBProbe probe(name, 0, width);
        dictionary->AddProbe(probe);
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(dictionary->ProbeIfStored(probe.Id()));
        unit->DataGroup(0)->AppendSignal(signal);
    };
    add(countName, 8);
    if (withFlag)
        add(QStringLiteral("flag"), 1);
    unit->UpdateNrOfProbes();
    CfgDBProbe unused(QStringLiteral("spare"), 0, 4);
    dictionary->AddProbe(unused);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && TestFiles::Write(path, bytes);
}

QString IpFolderOf(const CfgDB &project)
{
    QString version;
    QuartusVersion(version, false);
    return IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition)) + '/' + version + '/' +
           project.CoreInsertion()->LinkSettings()->Fpga()->Part() + QStringLiteral("/ip_1.10.3");
}

QString EntryName(const CfgDB &project)
{
    return project.CoreInsertion()->Uuid().toString().mid(1, 36);
}

} // namespace

void TestIPCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    SetToolFolder(Bin64());
}

void TestIPCache::init()
{
    static int run = 0;
    m_env = new Environment;
    m_work = m_dir.filePath(QStringLiteral("work%1").arg(++run));
    m_project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeValid(*m_project, m_dir.filePath(QStringLiteral("out")));
    Probes(*m_project);
    m_project->CoreInsertion()->SetUuid(QUuid::createUuid());
    QVERIFY(!m_project->CoreInsertion()->LinkSettings()->Fpga()->Part().isEmpty());
    m_logged.clear();
    UseEdition(false);
}

void TestIPCache::cleanup()
{
    m_project.reset();
    delete m_env;
    const QString root = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition));
    // A cache moved away leaves its link here.
    if (QFileInfo(root).isSymLink())
        QFile::remove(root);
    QDir(root).removeRecursively();
    QDir(root + "-old").removeRecursively();
    QDir(m_dir.filePath("other-disk")).removeRecursively();
}

void TestIPCache::UseEdition(bool pro)
{
    m_env->Set("VELDRIX_STANDIN_EDITION", pro ? "Pro" : "Standard");
    QString version;
    QCOMPARE(QuartusVersion(version, true), 0u);
    QCOMPARE(IsQuartusPro(version), pro);
}

void TestIPCache::FillWorkFolder(const QStringList &ipFiles)
{
    const QString ext = QuartusPartitionExtension();
    QVERIFY(WriteFile(m_work + QStringLiteral("/quartus/vdr_top.") + ext, "partition " + ext.toUtf8()));
    const QString family = m_work + QStringLiteral("/src/") + QuartusFamilyCode(*m_project->CoreInsertion()->LinkSettings()->Fpga());
    for (const QString &name : ipFiles)
        QVERIFY(WriteFile(family + '/' + name + '.' + QuartusIpExtension(), name.toUtf8()));
}

std::unique_ptr<IPCacheAlt> TestIPCache::MakeCache(CfgDB &project, const QString &sources, const QString &switches)
{
    QString version;
    QuartusVersion(version, false);
    std::unique_ptr<IPCacheAlt> cache;
    if (IsQuartusPro(version))
        cache = std::make_unique<IPCacheAltQPro>();
    else
        cache = std::make_unique<IPCacheAltQStd>();
    cache->SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    cache->SetWorkFolder(m_work);
    cache->SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), version);
    cache->SetCoreSources(sources);
    cache->SetCoreParameters(switches);
    connect(cache.get(), qOverload<const QString &, quint32, bool>(&IPCache::Log), this,
            [this](const QString &text, quint32 level, bool) { m_logged << QStringLiteral("%1 %2").arg(level).arg(text); });
    return cache;
}

void TestIPCache::entryHoldsCoreInfoTransceiversAndConfiguration_data()
{
    QTest::addColumn<bool>("pro");
    QTest::addColumn<int>("pllType");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("standard, fpll, i2c")
        << false << 0 << 0
        << QStringList{".vdr_top.info", "vdr_top.qxp", "vdr_top.xml", "vdr_refclk_div.qsys", "vdr_xcvr_fpll.qsys",
                       "vdr_xcvr_rst.qsys", "vdr_xcvr_tx.qsys"};
    QTest::newRow("pro, atxpll, transceiver link")
        << true << 1 << 1
        << QStringList{".vdr_top.info", "vdr_top.qdb", "vdr_top.xml", "vdr_refclk_div.ip", "vdr_xcvr_atxpll.ip",
                       "vdr_xcvr_rst.ip", "vdr_xcvr_rx.ip", "vdr_xcvr_tx.ip"};
}

void TestIPCache::entryHoldsCoreInfoTransceiversAndConfiguration()
{
    QFETCH(bool, pro);
    QFETCH(int, pllType);
    QFETCH(int, linkType);
    QFETCH(QStringList, files);
    UseEdition(pro);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    link->RefClock()->SetAltPllType(pllType);
    link->Downstream()->SetLinkType(linkType);
    // Every IP file is there; only those the link needs go into the entry.
    FillWorkFolder({"vdr_xcvr_atxpll", "vdr_xcvr_fpll", "vdr_xcvr_rx", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    AppRuntimeSettings::instance()->setValue("Project/FilePath", "/p/a.vpj");

    auto cache = MakeCache(*m_project);
    QCOMPARE(cache->CachedCoreNetlist(), QString());
    QCOMPARE(cache->Store(), 0u);
    QVERIFY(m_logged.isEmpty());

    const QString entry = IpFolderOf(*m_project) + '/' + EntryName(*m_project);
    QCOMPARE(cache->EntryFolder(), entry);
    QStringList stored = TestFiles::Tree(IpFolderOf(*m_project)).keys();
    std::sort(files.begin(), files.end());
    for (QString &f : files)
        f.prepend(EntryName(*m_project) + '/');
    files.prepend(EntryName(*m_project));
    QCOMPARE(stored, files);

    const QString core = entry + (pro ? "/vdr_top.qdb" : "/vdr_top.qxp");
    QCOMPARE(TestFiles::Read(core), QByteArray(pro ? "partition qdb" : "partition qxp"));
    const IPCacheFileInfo info = IPCacheFileInfo::Load(core);
    QVERIFY(info.Creation().valid);
    QVERIFY(!info.Access().valid);
    QCOMPARE(info.Creation().project, QString("/p/a.vpj"));

    const QByteArray xml = TestFiles::Read(entry + "/vdr_top.xml");
    QVERIFY(xml.startsWith("<IpCfg>\n <ProbesDictionary"));
    QVERIFY(xml.contains("<CoreInsertion Uuid=\"" + m_project->CoreInsertion()->Uuid().toString().toUtf8() + "\">"));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), entry + "/vdr_top.xml"});
    QVERIFY(lint.waitForFinished());
    QCOMPARE(lint.exitCode(), 0);

    // A fresh cache object of a later run finds it.
    QCOMPARE(MakeCache(*m_project)->CachedCoreNetlist(), core);
}

void TestIPCache::lookupComparesTheCoreNotTheNames_data()
{
    QTest::addColumn<QString>("countName");
    QTest::addColumn<bool>("newUuid");
    QTest::addColumn<bool>("wider");
    QTest::addColumn<bool>("hit");
    QTest::newRow("same") << "count" << false << false << true;
    QTest::newRow("other probe name") << "total" << false << false << true;
    QTest::newRow("other uuid") << "count" << true << false << true;
    QTest::newRow("wider group") << "count" << false << true << false;
}

void TestIPCache::lookupComparesTheCoreNotTheNames()
{
    QFETCH(QString, countName);
    QFETCH(bool, newUuid);
    QFETCH(bool, wider);
    QFETCH(bool, hit);
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    QCOMPARE(MakeCache(*m_project)->Store(), 0u);
    const QString core = IpFolderOf(*m_project) + '/' + EntryName(*m_project) + "/vdr_top.qxp";

    CfgDB other;
    InsertionTestProject::MakeValid(other, m_dir.filePath(QStringLiteral("out")));
    Probes(other, countName, wider);
    other.CoreInsertion()->SetUuid(newUuid ? QUuid::createUuid() : m_project->CoreInsertion()->Uuid());
    QCOMPARE(MakeCache(other)->CachedCoreNetlist(), hit ? core : QString());
}

void TestIPCache::otherCoreSourcesAreAMiss_data()
{
    QTest::addColumn<bool>("pro");
    QTest::addColumn<QString>("stored"); // empty: stored by a build that kept no digest
    QTest::addColumn<QString>("running");
    QTest::newRow("standard, same sources") << false << "sources-a" << "sources-a";
    QTest::newRow("standard, other sources") << false << "sources-a" << "sources-b";
    QTest::newRow("standard, stored by an earlier build") << false << "" << "sources-a";
    QTest::newRow("pro, same sources") << true << "sources-a" << "sources-a";
    QTest::newRow("pro, other sources") << true << "sources-b" << "sources-a";
}

// An entry is found only by a run of the core sources that made it, also after it was reused; an
// entry of other sources is passed over with one line that says why, and the core generated in
// its place is found by the next run.
void TestIPCache::otherCoreSourcesAreAMiss()
{
    QFETCH(bool, pro);
    QFETCH(QString, stored);
    QFETCH(QString, running);
    UseEdition(pro);
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    QCOMPARE(MakeCache(*m_project, stored)->Store(), 0u);
    const QString ext = pro ? QStringLiteral("qdb") : QStringLiteral("qxp");
    const QString core = IpFolderOf(*m_project) + '/' + EntryName(*m_project) + "/vdr_top." + ext;
    QVERIFY(QFileInfo::exists(core));

    if (stored == running) {
        QCOMPARE(MakeCache(*m_project, running)->CachedCoreNetlist(), core);
        // The run stamps the entry it reuses; the entry still answers to its sources.
        IPCacheFileInfo::StampAccess(core);
        QCOMPARE(MakeCache(*m_project, running)->CachedCoreNetlist(), core);
        QCOMPARE(m_logged, QStringList());
        return;
    }
    QCOMPARE(MakeCache(*m_project, running)->CachedCoreNetlist(), QString());
    QCOMPARE(m_logged, QStringList({QStringLiteral("0 The cached VELDRIX IP {%1} was made from other core sources than "
                                                   "this program's; it is not reused.")
                                        .arg(EntryName(*m_project))}));
    // The miss gives the configuration a new entry, which the next run of these sources takes.
    m_logged.clear();
    m_project->CoreInsertion()->SetUuid(QUuid::createUuid());
    QCOMPARE(MakeCache(*m_project, running)->Store(), 0u);
    const QString fresh = IpFolderOf(*m_project) + '/' + EntryName(*m_project) + "/vdr_top." + ext;
    QCOMPARE(MakeCache(*m_project, running)->CachedCoreNetlist(), fresh);
    QCOMPARE(m_logged, QStringList());
}

QString TestIPCache::StoredCore()
{
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    if (MakeCache(*m_project)->Store() != 0)
        return QString();
    return IpFolderOf(*m_project) + '/' + EntryName(*m_project) + "/vdr_top." + QuartusPartitionExtension();
}

void TestIPCache::otherSwitchesOrUnreadableTemplatesAreAMiss_data()
{
    QTest::addColumn<QString>("storedSwitches"); // empty: stored by a build that kept none
    QTest::addColumn<QString>("runningSwitches");
    QTest::addColumn<QString>("runningSources"); // empty: the program's template archive cannot be read
    QTest::addColumn<QString>("line");           // %1: the entry
    const QString otherSwitches =
        QStringLiteral("The cached VELDRIX IP {%1} was made with other parameters than this run's; it is not reused.");
    QTest::newRow("the switches changed") << "switches-a" << "switches-b" << "sources-a" << otherSwitches;
    QTest::newRow("stored by a build that kept no switches") << "" << "switches-a" << "sources-a" << otherSwitches;
    QTest::newRow("the program's template archive cannot be read")
        << "switches-a" << "switches-a" << ""
        << "The core template archive of this program cannot be read; the cached VELDRIX IP {%1} is not reused.";
}

// An entry is taken only by a run of the switches that shaped it (DbgCfg.ini's error generator);
// a program that cannot read its own templates takes none, and says that.
void TestIPCache::otherSwitchesOrUnreadableTemplatesAreAMiss()
{
    QFETCH(QString, storedSwitches);
    QFETCH(QString, runningSwitches);
    QFETCH(QString, runningSources);
    QFETCH(QString, line);
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    QCOMPARE(MakeCache(*m_project, QStringLiteral("sources-a"), storedSwitches)->Store(), 0u);
    QCOMPARE(MakeCache(*m_project, runningSources, runningSwitches)->CachedCoreNetlist(), QString());
    QCOMPARE(m_logged, QStringList{"0 " + line.arg(EntryName(*m_project))});
}

void TestIPCache::refusedFilesAreAMissWithALine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line"); // %1: the entry
    QTest::newRow("configuration nested 30000 levels")
        << "vdr_top.xml"
        << "1 The cached VELDRIX IP {%1} has a configuration file that cannot be read (elements nested deeper than 256 "
           "levels); it is not reused.";
    QTest::newRow("information file nested 30000 levels")
        << ".vdr_top.info"
        << "1 The cached VELDRIX IP {%1} has an information file that cannot be read (elements nested deeper than 256 "
           "levels); it is not reused.";
}

// A file of an entry nested far deeper than the cache writes would overflow the parser's stack: it
// is refused unread, and the lookup goes on without that entry, saying why.
void TestIPCache::refusedFilesAreAMissWithALine()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    const QString core = StoredCore();
    QVERIFY(!core.isEmpty());
    const int levels = 30000;
    QVERIFY(TestFiles::Write(QFileInfo(core).path() + '/' + file,
                             "<IpCfg>" + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) + "</IpCfg>"));
    QCOMPARE(MakeCache(*m_project)->CachedCoreNetlist(), QString());
    QCOMPARE(m_logged, QStringList{line.arg(EntryName(*m_project))});
}

QString TestIPCache::MoveVersionFolderAway()
{
    QString version;
    QuartusVersion(version, false);
    const QString folder = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition)) + '/' + version;
    const QString disk = m_dir.filePath("other-disk");
    if (!QDir().mkpath(disk) || !QFile::rename(folder, disk + '/' + version) || !QFile::link(disk + '/' + version, folder))
        return QString();
    return disk + '/' + version;
}

void TestIPCache::linkedCacheIsTheCache_data()
{
    QTest::addColumn<bool>("wholeRoot"); // the edition's whole cache moved, else its tool-version folder
    QTest::newRow("tool-version folder on another disk") << false;
    QTest::newRow("whole cache on another disk") << true;
}

// A cache the user moved to another disk and linked back is still the cache: its entry is reused
// without a line, and the next store writes into it, where the lookup after it finds that entry.
void TestIPCache::linkedCacheIsTheCache()
{
    QFETCH(bool, wholeRoot);
    const QString core = StoredCore();
    QVERIFY(!core.isEmpty());
    QString moved;
    if (wholeRoot) {
        const QString root = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition));
        moved = m_dir.filePath("other-disk/cache");
        QVERIFY(QDir().mkpath(m_dir.filePath("other-disk")));
        QVERIFY(QFile::rename(root, moved));
        QVERIFY(QFile::link(moved, root));
    } else {
        moved = MoveVersionFolderAway();
        QVERIFY(!moved.isEmpty());
    }

    QCOMPARE(MakeCache(*m_project)->CachedCoreNetlist(), core);
    QCOMPARE(m_logged, QStringList());

    // Another configuration: a new entry, stored through the link.
    CfgDB other;
    InsertionTestProject::MakeValid(other, m_dir.filePath(QStringLiteral("out")));
    Probes(other, QStringLiteral("count"), true);
    other.CoreInsertion()->SetUuid(QUuid::createUuid());
    auto cache = MakeCache(other);
    QCOMPARE(cache->CachedCoreNetlist(), QString());
    QCOMPARE(cache->Store(), 0u);
    QCOMPARE(m_logged, QStringList());
    const QString stored = IpFolderOf(other) + '/' + EntryName(other) + "/vdr_top.qxp";
    QVERIFY(QFileInfo(stored).canonicalFilePath().startsWith(QFileInfo(moved).canonicalFilePath() + '/'));
    QCOMPARE(MakeCache(other)->CachedCoreNetlist(), stored);
}

void TestIPCache::linksOutOfTheCacheAreNotFollowed_data()
{
    QTest::addColumn<bool>("linkedVersion"); // the tool-version folder kept on another disk, linked back
    QTest::addColumn<QString>("moved");      // of the stored entry, put elsewhere with a link in its place; "": the folder
    QTest::addColumn<QString>("to");         // outside: a folder outside the cache; beside: a folder beside the
                                             // cache (or the linked tool version) whose name begins with its name;
                                             // cache: a folder of the cache; nowhere: the link leads to nothing
    QTest::addColumn<bool>("hit");
    QTest::newRow("entry folder linked outside") << false << "" << "outside" << false;
    QTest::newRow("core file linked outside") << false << "vdr_top.qxp" << "outside" << false;
    QTest::newRow("configuration linked outside") << false << "vdr_top.xml" << "outside" << false;
    QTest::newRow("information file linked outside") << false << ".vdr_top.info" << "outside" << false;
    QTest::newRow("entry folder linked beside the cache") << false << "" << "beside" << false;
    QTest::newRow("configuration linked to nothing") << false << "vdr_top.xml" << "nowhere" << false;
    QTest::newRow("entry folder linked within the cache") << false << "" << "cache" << true;
    QTest::newRow("information file linked within the cache") << false << ".vdr_top.info" << "cache" << true;
    QTest::newRow("linked tool version: core file linked outside") << true << "vdr_top.qxp" << "outside" << false;
    QTest::newRow("linked tool version: entry folder linked beside it") << true << "" << "beside" << false;
    QTest::newRow("linked tool version: configuration linked to nothing") << true << "vdr_top.xml" << "nowhere" << false;
    QTest::newRow("linked tool version: information file linked within the cache")
        << true << ".vdr_top.info" << "cache" << true;
}

// The lookup takes nothing that a link leads to outside the cache folder (an entry of another
// user's making, a file the user keeps elsewhere, a file that is gone), also when the cache
// itself lies on another disk, and the access stamp of a reused core never writes through a link;
// links that stay within the cache are followed.
void TestIPCache::linksOutOfTheCacheAreNotFollowed()
{
    QFETCH(bool, linkedVersion);
    QFETCH(QString, moved);
    QFETCH(QString, to);
    QFETCH(bool, hit);
    const QString core = StoredCore();
    QVERIFY(!core.isEmpty());
    const QString version = linkedVersion ? MoveVersionFolderAway() : QString();
    QVERIFY(!linkedVersion || !version.isEmpty());
    const QString entry = QFileInfo(core).path();
    const QString place = moved.isEmpty() ? entry : entry + '/' + moved;
    QTemporaryDir outsideDir;
    const QString root = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition));
    const QMap<QString, QString> folders{{"outside", outsideDir.path()},
                                         {"beside", (linkedVersion ? version : root) + "-old"},
                                         {"cache", root + "/kept"},
                                         {"nowhere", outsideDir.path() + "/gone"}};
    const QString elsewhere = folders.value(to) + '/' + QFileInfo(place).fileName();
    if (to == QLatin1String("nowhere")) {
        QVERIFY(QFile::remove(place));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(elsewhere).path()));
        QVERIFY(QFile::rename(place, elsewhere));
    }
    QVERIFY(QFile::link(elsewhere, place));
    const QMap<QString, QByteArray> before = TestFiles::Tree(QFileInfo(elsewhere).path());

    QCOMPARE(MakeCache(*m_project)->CachedCoreNetlist(), hit ? core : QString());
    QCOMPARE(m_logged, hit ? QStringList()
                           : QStringList{QStringLiteral("1 The cached VELDRIX IP {%1} leads outside the IP cache folder; "
                                                        "it is not reused.")
                                             .arg(EntryName(*m_project))});
    if (moved == QLatin1String(".vdr_top.info")) {
        // As the run stamps a reused core.
        QCOMPARE(IPCacheFileInfo::StampAccess(core), 0);
        QVERIFY(QFileInfo(place).isSymLink());
    }
    QCOMPARE(TestFiles::Tree(QFileInfo(elsewhere).path()), before);
}

// A memory netlist that a link leads to outside the cache is not reused either.
void TestIPCache::memoryNetlistLinkedOutOfTheCacheIsNotReused()
{
    auto cache = MakeCache(*m_project);
    QCOMPARE(cache->PreparePaths(true), 0);
    const QString folder = cache->PartFolder() + "/rams/local";
    QVERIFY(QDir().mkpath(folder));
    const QString outside = m_dir.filePath("outside-ram.edn");
    QVERIFY(TestFiles::Write(outside, "(edif vdr_mem_cu_1024)"));
    QVERIFY(QFile::link(outside, folder + "/vdr_mem_cu_1024.edn"));
    IPCacheFileInfo::StampCreation(folder + "/vdr_mem_cu_1024.edn", QStringLiteral("sources-a"), QStringLiteral("p"));
    QCOMPARE(cache->CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory, QStringLiteral("p")),
             QString());
    QCOMPARE(m_logged, QStringList{"1 The cached vdr_mem_cu_1024 RAM leads outside the IP cache folder; it is not reused."});
    // The same netlist in the cache's own folder is reused.
    QVERIFY(QFile::remove(folder + "/vdr_mem_cu_1024.edn"));
    QVERIFY(QFile::copy(outside, folder + "/vdr_mem_cu_1024.edn"));
    QCOMPARE(cache->CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory, QStringLiteral("p")),
             folder + "/vdr_mem_cu_1024.edn");
}

void TestIPCache::damagedEntriesAreNeverFound()
{
    auto cache = MakeCache(*m_project);
    // No folder for the part yet: nothing found, nothing created.
    QCOMPARE(cache->CachedCoreNetlist(), QString());
    QVERIFY(!QFileInfo::exists(cache->PartFolder()));

    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    QCOMPARE(cache->Store(), 0u);
    const QString entry = cache->EntryFolder();
    const QByteArray xml = TestFiles::Read(entry + "/vdr_top.xml");

    const QString onlyXml = cache->IpFolder() + "/only-xml";
    QVERIFY(WriteFile(onlyXml + "/vdr_top.xml", xml));
    const QString notXml = cache->IpFolder() + "/not-xml";
    QVERIFY(WriteFile(notXml + "/vdr_top.qxp", "x"));
    QVERIFY(WriteFile(notXml + "/vdr_top.xml", xml.left(xml.size() / 2)));
    QVERIFY(QFile::remove(entry + "/vdr_top.xml"));
    QCOMPARE(cache->CachedCoreNetlist(), QString());
}

void TestIPCache::failedStoreIsNeverAHit_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("logged"); // the line's start
    QTest::addColumn<QString>("reason"); // its end
    QTest::newRow("no partition") << "partition" << 0x80030602u
                                  << "1 Failed to export VELDRIX IP to cache. Cannot copy " << "No such file or directory.";
    QTest::newRow("transceiver file missing") << "ip" << 0x8003041bu << "1 Failed to export netlist file. Cannot copy "
                                              << "No such file or directory.";
    QTest::newRow("configuration not writable") << "xml" << 0x80030603u
                                                << "1 Failed to write VELDRIX IP configuration file to cache. Cannot write "
                                                << "Is a directory.";
    // The partition is the first file the entry takes.
    QTest::newRow("full disk") << "full" << 0x80030602u << "1 Failed to export VELDRIX IP to cache. Cannot copy "
                               << "No space left on device.";
    QTest::newRow("the sync fails") << "fsync" << 0x80030602u << "1 Failed to export VELDRIX IP to cache. Cannot copy "
                                    << "Input/output error.";
}

void TestIPCache::storeNeverLeavesTheCacheRoot_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("part"); // read from a project file; empty: the project's own
    QTest::addColumn<bool>("linkedPart"); // the part's folder is a link to a folder outside the cache
    QTest::newRow("version climbing out") << "../../../escaped" << "" << false;
    QTest::newRow("version with a separator") << "19.1/../../x" << "" << false;
    QTest::newRow("version ..") << ".." << "" << false;
    QTest::newRow("version with a line break") << "19.1\nx" << "" << false;
    QTest::newRow("part climbing out") << "" << "../../../escaped" << false;
    QTest::newRow("absolute part") << "" << "/tmp/escaped" << false;
    QTest::newRow("part folder linked outside") << "" << "" << true;
}

// A tool version or a part that is no single folder name, or a part folder that a link leads out
// of the cache, gives no entry: the store fails, the lookup finds nothing, and no entry file is
// written anywhere.
void TestIPCache::storeNeverLeavesTheCacheRoot()
{
    QFETCH(QString, version);
    QFETCH(QString, part);
    QFETCH(bool, linkedPart);
    if (!part.isEmpty()) {
        QDomDocument doc;
        QDomElement link = doc.createElement(QStringLiteral("LinkSettings"));
        QDomElement fpga = doc.createElement(QStringLiteral("Fpga"));
        fpga.setAttribute(QStringLiteral("Family"), QStringLiteral("Arria 10"));
        fpga.setAttribute(QStringLiteral("Part"), part);
        link.appendChild(fpga);
        m_project->CoreInsertion()->LinkSettings()->ReadXml(link);
    }
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    auto cache = MakeCache(*m_project);
    if (!version.isEmpty())
        cache->SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), version);
    const QString linkedTo = m_dir.filePath("linked-part");
    if (linkedPart) {
        QCOMPARE(cache->PreparePaths(false), 0);
        QVERIFY(QDir().mkpath(linkedTo));
        QVERIFY(QFile::link(linkedTo, cache->PartFolder()));
    }
    QVERIFY(cache->Store() != 0);
    QVERIFY(TestFiles::Tree(linkedTo).isEmpty());
    QCOMPARE(cache->CachedCoreNetlist(), QString());
    QCOMPARE(cache->CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory, QStringLiteral("p")),
             QString());
    if (!linkedPart)
        QCOMPARE(cache->EntryFolder(), QString());
    for (const QString &top : {QDir::homePath(), m_dir.path(), QStringLiteral("/tmp/escaped")}) {
        QDirIterator it(top, {"vdr_top.xml", ".vdr_top.info"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }
}

void TestIPCache::aVersionFolderHoldingTheRootIsNoCache_data()
{
    QTest::addColumn<QString>("target"); // of the tool-version folder's link, relative to the cache root
    QTest::newRow("the root's parent") << "..";
    QTest::newRow("the folder above that") << "../..";
}

// A tool-version folder linked to a folder that holds the cache root is not a cache kept on
// another disk: nothing is stored through it (it would land beside the root) and nothing is
// found there.
void TestIPCache::aVersionFolderHoldingTheRootIsNoCache()
{
    QFETCH(QString, target);
    const QString root = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition));
    QString version;
    QuartusVersion(version, false);
    const QString holder = QDir::cleanPath(root + '/' + target);
    QVERIFY2(holder.startsWith(qEnvironmentVariable("VEL_TEST_TMP") + '/'), qPrintable(holder));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(QFile::link(holder, root + '/' + version));
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    auto cache = MakeCache(*m_project);
    QVERIFY(cache->Store() != 0);
    QCOMPARE(cache->CachedCoreNetlist(), QString());
    QDirIterator it(holder, {"vdr_top.xml", ".vdr_top.info", "vdr_top.qxp"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    QDir(holder + '/' + m_project->CoreInsertion()->LinkSettings()->Fpga()->Part()).removeRecursively();
}

void TestIPCache::failedStoreIsNeverAHit()
{
    QFETCH(QString, fault);
    QFETCH(quint32, code);
    QFETCH(QString, logged);
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", fault == "ip" ? "" : "vdr_xcvr_tx", "vdr_refclk_div"});
    if (fault == "partition")
        QVERIFY(QFile::remove(m_work + "/quartus/vdr_top.qxp"));
    QFETCH(QString, reason);
    auto cache = MakeCache(*m_project);
    cache->PreparePaths(true);
    if (fault == "xml")
        QVERIFY(QDir().mkpath(cache->ConfigurationPath())); // a folder where the file goes

    const QString entry = QFileInfo(cache->ConfigurationPath()).absolutePath();
    {
        SystemCallFaults::Scope faults;
        if (fault == "full")
            SystemCallFaults::LimitWrites(entry, 0, ENOSPC);
        else if (fault == "fsync")
            SystemCallFaults::FailSync(entry, EIO);
        QCOMPARE(cache->Store(), code);
    }
    QCOMPARE(m_logged.size(), 1);
    QVERIFY2(m_logged[0].startsWith(logged) && m_logged[0].endsWith(": " + reason), qPrintable(m_logged[0]));
    if (fault != "xml")
        QVERIFY(!QFileInfo::exists(cache->ConfigurationPath()));
    if (fault == "full" || fault == "fsync")
        QCOMPARE(QDir(entry).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(MakeCache(*m_project)->CachedCoreNetlist(), QString());
}

void TestIPCache::configurationNamesUsedProbesOnly()
{
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_tx", "vdr_refclk_div"});
    const CfgDBProbesDictionary before = *m_project->ProbesDictionary();
    auto cache = MakeCache(*m_project);
    QCOMPARE(cache->Store(), 0u);
    QVERIFY(*m_project->ProbesDictionary() == before);
    QCOMPARE(m_project->ProbesDictionary()->NrOfProbes(), 2);

    CfgDBProbesDictionary read;
    CfgDBCoreInsertion core;
    core.SetProbesDictionary(&read);
    QCOMPARE(IPCache::ReadConfiguration(cache->ConfigurationPath(), &read, &core), 0u);
    QCOMPARE(read.NrOfProbes(), 1);
    QVERIFY(read.FindProbe(QStringLiteral("count"), 8));
    QCOMPARE(core.Uuid(), m_project->CoreInsertion()->Uuid());
    QVERIFY(core.IsIpEquivalent(*m_project->CoreInsertion()));
}

QTEST_GUILESS_MAIN(TestIPCache)
#include "tst_IPCache.moc"
