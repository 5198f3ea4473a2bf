// The Quartus IP cache: what an entry holds for each edition and link, which configurations find
// it, that only the core sources that made it find it again, that a store failing at any file
// leaves nothing a lookup takes, and that caching leaves the project's probes alone.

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
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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
    void damagedEntriesAreNeverFound();
    void failedStoreIsNeverAHit_data();
    void failedStoreIsNeverAHit();
    void configurationNamesUsedProbesOnly();
    void storeNeverLeavesTheCacheRoot_data();
    void storeNeverLeavesTheCacheRoot();

private:
    void UseEdition(bool pro);
    // A work folder as the synthesis and the transceiver generation leave it.
    void FillWorkFolder(const QStringList &ipFiles);
    // A cache of a run whose core sources have the given digest.
    std::unique_ptr<IPCacheAlt> MakeCache(CfgDB &project, const QString &sources = QStringLiteral("sources-a"));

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
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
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

std::unique_ptr<IPCacheAlt> TestIPCache::MakeCache(CfgDB &project, const QString &sources)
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
    QTest::addColumn<QString>("logged");
    QTest::newRow("no partition") << "partition" << 0x80030602u << "1 Failed to export VELDRIX IP to cache.";
    QTest::newRow("transceiver file missing") << "ip" << 0x8003041bu << "";
    QTest::newRow("configuration not writable") << "xml" << 0x80030603u
                                                << "1 Failed to write VELDRIX IP configuration file to cache.";
}

void TestIPCache::storeNeverLeavesTheCacheRoot_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("part"); // read from a project file; empty: the project's own
    QTest::newRow("version climbing out") << "../../../escaped" << "";
    QTest::newRow("version with a separator") << "19.1/../../x" << "";
    QTest::newRow("version ..") << ".." << "";
    QTest::newRow("version with a line break") << "19.1\nx" << "";
    QTest::newRow("part climbing out") << "" << "../../../escaped";
    QTest::newRow("absolute part") << "" << "/tmp/escaped";
}

// A tool version or a part that is no single folder name gives no entry: the store fails, the
// lookup finds nothing, and no entry file is written anywhere.
void TestIPCache::storeNeverLeavesTheCacheRoot()
{
    QFETCH(QString, version);
    QFETCH(QString, part);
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
    QVERIFY(cache->Store() != 0);
    QCOMPARE(cache->CachedCoreNetlist(), QString());
    QCOMPARE(cache->CachedMemoryNetlist(QStringLiteral("vdr_mem_cu_1024"), IPCache::CaptureMemory, QStringLiteral("p")),
             QString());
    QCOMPARE(cache->EntryFolder(), QString());
    for (const QString &top : {QDir::homePath(), m_dir.path(), QStringLiteral("/tmp/escaped")}) {
        QDirIterator it(top, {"vdr_top.xml", ".vdr_top.info"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }
}

void TestIPCache::failedStoreIsNeverAHit()
{
    QFETCH(QString, fault);
    QFETCH(quint32, code);
    QFETCH(QString, logged);
    FillWorkFolder({"vdr_xcvr_fpll", "vdr_xcvr_rst", fault == "ip" ? "" : "vdr_xcvr_tx", "vdr_refclk_div"});
    if (fault == "partition")
        QVERIFY(QFile::remove(m_work + "/quartus/vdr_top.qxp"));
    auto cache = MakeCache(*m_project);
    cache->PreparePaths(true);
    if (fault == "xml")
        QVERIFY(QDir().mkpath(cache->ConfigurationPath())); // a folder where the file goes

    QCOMPARE(cache->Store(), code);
    QCOMPARE(m_logged.join('\n'), logged);
    if (fault != "xml")
        QVERIFY(!QFileInfo::exists(cache->ConfigurationPath()));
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
